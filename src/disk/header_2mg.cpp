// Reading the fields of a 2IMG file's 64-byte header.
#include "disk/header_2mg.h"

#include <algorithm>

namespace kestrodyn::disk {

void Header2MG::SetData(std::span<const uint8_t> bytes) {
  std::copy_n(bytes.begin(), std::min(bytes.size(), data_.size()), data_.begin());
}

uint32_t Header2MG::Field(int at, int width) const {
  uint32_t v = 0;
  for (int i = width - 1; i >= 0; i--) v = v << 8 | data_[at + i];
  return v;
}

}  // namespace kestrodyn::disk
