// mempak: the compact records of memory changes that slot sharing, the remote mirror and recordings carry.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/error.h"

namespace kestrodyn::mempak {

// Compact records of memory changes, as they travel in slot sharing, the
// remote mirror and recordings. Addresses are offsets within a slot area.

// One change record: a write of value at addr, or a read of addr. The slot is
// accepted and ignored: records carry none.
std::vector<uint8_t> Encode(int slot, int addr, uint64_t value, bool read);

struct DecodedChange {
  int slot = 0;
  int64_t address = 0;
  uint64_t value = 0;
  bool read = false;
  int length = 0;  // bytes the record occupies
  Error error;
};
// Reads one record from the start of data; bytes after it are not looked at.
DecodedChange Decode(std::span<const uint8_t> data);

// A start address (bits 0-23) and the words from it on.
std::vector<uint8_t> EncodeBlock(int slot, int addr, std::span<const uint64_t> values);
struct DecodedBlock {
  int64_t address = 0;
  std::vector<uint64_t> words;
  Error error;
};
DecodedBlock DecodeBlock(std::span<const uint8_t> data);

// A word count (mod 65536) and one gzip member of the words' eight byte
// planes, least significant plane first.
std::vector<uint8_t> PackSliceUints(std::span<const uint64_t> data);
Result<std::vector<uint64_t>> UnpackSliceUints(std::span<const uint8_t> data);

}  // namespace kestrodyn::mempak
