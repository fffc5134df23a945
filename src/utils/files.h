// Reading and writing host files: text as lines, bytes bounded by size, and writes that leave the old file whole
// when they fail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/error.h"

namespace kestrodyn::utils {

struct TextFileLines {
  std::vector<std::string> lines;
  Error error;  // the lines read before it are kept
};

// Lines end at LF, a CR before the LF is dropped; a line must fit in 64 KiB.
TextFileLines ReadTextFile(const std::string& path);

// The whole content of a regular file; a file of more than maxBytes is
// refused with kFileTooLarge before anything is read, a pipe or a device
// with kNotRegularFile (after the operation and path) without waiting.
inline constexpr const char* kFileTooLarge = "file too large";
inline constexpr const char* kNotRegularFile = "not a regular file";
Result<std::vector<uint8_t>> ReadBinaryFile(const std::string& path, std::size_t maxBytes = SIZE_MAX);

// Creates or replaces the file with the bytes. A regular file is written to a
// temporary file beside it, synced and renamed over it, so a failed write
// leaves the old file whole; devices and pipes are written in place.
Error WriteBinaryFile(const std::string& path, std::span<const uint8_t> bytes);

}  // namespace kestrodyn::utils
