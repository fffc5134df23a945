// Package files (".q7p"): a name, a metadata text and named entries, each
// with its own metadata and bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/error.h"

// The byte form, every count and length a 32-bit big-endian number:
//   "Q7CT"
//   u32 len, Name bytes
//   u32 len, Meta bytes
//   u32 entry count
//   per entry: u32 len, Name; u32 len, Meta; u32 len, Data
namespace kestrodyn::files {

struct PackageDirEntry {
  std::string Name{};
  std::string Meta{};
  std::vector<uint8_t> Data{};

  friend bool operator==(const PackageDirEntry&, const PackageDirEntry&) = default;
};

struct Package {
  std::string Name{};
  // key=value pairs joined by ",".
  std::string Meta{};
  std::vector<PackageDirEntry> Content{};

  // Replaces the entry of that name, or appends a new one.
  void Add(const std::string& name, const std::string& meta, std::vector<uint8_t> data);
  void Remove(const std::string& name);
  // Sets the key in Meta; an empty value removes it.
  void SetMetadata(const std::string& key, const std::string& value);
  // As SetMetadata on the entry's Meta; "No such file: " + name without it.
  Error SetFileMetadata(const std::string& name, const std::string& key, const std::string& value);

  Result<std::vector<uint8_t>> MarshalBinary() const;
  // "insufficient length" under 4 bytes, "Not Q7 Package file" for another
  // magic, "truncated package" when a length runs past the data.
  Error UnmarshalBinary(std::span<const uint8_t> data);

  friend bool operator==(const Package&, const Package&) = default;
};

// Meta with the key set to the value (removed when the value is empty).
std::string SetMetaPair(const std::string& meta, const std::string& key, const std::string& value);

}  // namespace kestrodyn::files
