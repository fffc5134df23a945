#pragma once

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

// The whole content of a regular file.
Result<std::vector<uint8_t>> ReadBinaryFile(const std::string& path);

// Creates or truncates the file and writes the bytes.
Error WriteBinaryFile(const std::string& path, std::span<const uint8_t> bytes);

}  // namespace kestrodyn::utils
