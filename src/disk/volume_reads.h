// What the file-system reads of a disk image give back: the part they could
// gather, and the error that stopped them.
#pragma once

#include <cstdint>
#include <vector>

#include "base/error.h"

namespace kestrodyn::disk {

struct BytesRead {
  std::vector<uint8_t> bytes{};
  Error err{};
};

// A file's contents with the length its header or entry gives (for BASIC the
// tokenised length, not the listing's) and its address or auxiliary type.
struct FileRead {
  int length = 0;
  int address = 0;
  std::vector<uint8_t> bytes{};
  Error err{};
};

// One flag per sector or block, set where a file's data lies.
struct UsedMap {
  std::vector<bool> used{};
  Error err{};
};

}  // namespace kestrodyn::disk
