// The little-endian 16-bit fields of the layer byte forms, written and read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kestrodyn::types {

// The 16-bit fields of the layer byte forms, low byte first.

inline void PutLE16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

inline uint16_t GetLE16(std::span<const uint8_t> data, std::size_t at) {
  return static_cast<uint16_t>(data[at] | data[at + 1] << 8);
}

}  // namespace kestrodyn::types
