// The byte sequence of the credential scramble: x' = 5x + 59 mod 256 runs through all 256 values before it repeats.
#include "linkweave/crypt/scramble.h"

namespace kestrodyn::crypt {

std::vector<uint8_t> Scramble(std::span<const uint8_t> bytes) {
  std::vector<uint8_t> out(bytes.begin(), bytes.end());
  uint8_t k = 0x9E;
  for (uint8_t& b : out) {
    k = static_cast<uint8_t>(k * 5 + 59);
    b ^= k;
  }
  return out;
}

}  // namespace kestrodyn::crypt
