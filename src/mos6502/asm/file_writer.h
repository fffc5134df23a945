#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "base/error.h"

namespace kestrodyn::kasm {

// The file layer's write, as far as the assembler's output uses it: stores
// the bytes as the named file in the directory, through the mounted volumes.
class FileWriter {
 public:
  virtual ~FileWriter() = default;
  virtual Error WriteBytesViaProvider(const std::string& path, const std::string& name,
                                      std::span<const uint8_t> bytes) = 0;
};

}  // namespace kestrodyn::kasm
