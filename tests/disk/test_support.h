#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "disk/dsk_wrapper.h"
#include "disk/nibbler.h"

namespace kestrodyn::disk::testing {

// A nibble store in a plain byte list.
class VectorNibbler : public Nibbler {
 public:
  uint8_t GetNibble(int offset) override { return bytes.at(offset); }
  void SetNibble(int offset, uint8_t value) override {
    bytes.at(offset) = value;
    writes++;
  }
  std::vector<uint8_t> bytes = std::vector<uint8_t>(kNibbleImageSize, 0x55);
  int writes = 0;
};

inline std::vector<uint8_t> RandomBytes(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> out(n);
  for (auto& b : out) b = static_cast<uint8_t>(rng());
  return out;
}

inline std::shared_ptr<DSKWrapper> Wrap(std::vector<uint8_t> data, const std::string& name,
                                        std::shared_ptr<Nibbler> store = nullptr) {
  auto r = NewDSKWrapperBin(std::move(store), std::move(data), name);
  if (!r.Ok()) return nullptr;
  return *r;
}

}  // namespace kestrodyn::disk::testing
