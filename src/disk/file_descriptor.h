// One 35-byte entry of a DOS 3.2 or 3.3 catalog, and its file type.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <utility>

namespace kestrodyn::disk {

// Bits 0 to 6 of an entry's type byte.
struct FileType {
  int value = 0;

  // The description; "Unknown" for a type the catalog does not list.
  std::string String() const;
  // The extension names carry, with its dot ("" for none).
  std::string Name() const;
};

class FileDescriptor {
 public:
  static constexpr int kSize = 35;
  static constexpr int kNameBytes = 30;

  // Copies up to 35 bytes, in order.
  void SetData(std::span<const uint8_t> bytes);

  // Track 0 marks an entry never used, 255 a deleted file.
  std::pair<int, int> GetTrackSectorListStart() const { return {data_[0], data_[1]}; }
  bool IsLocked() const { return data_[2] & 0x80; }
  FileType Type() const { return {data_[2] & 0x7F}; }
  // The name as characters, trimmed of blanks and lower-cased, then the
  // type's extension.
  std::string Name() const;
  std::string NameUnadorned() const;
  std::span<const uint8_t> NameBytes() const { return std::span<const uint8_t>(data_).subspan(3, kNameBytes); }
  // No name byte is below 0x20.
  bool NameOK() const;
  int TotalSectors() const { return data_[33] | data_[34] << 8; }

 private:
  std::array<uint8_t, kSize> data_{};
};

}  // namespace kestrodyn::disk
