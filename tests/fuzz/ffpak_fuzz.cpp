// Byte stuffing of the network transports: any bytes unstuff, what unstuffs
// stuffs to a form free of line ends that unstuffs to the same bytes, and
// stuffing the raw bytes undoes exactly.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "encoding/ffpak/ffpak.h"
#include "fuzz_input.h"

using namespace kestrodyn;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  const std::vector<uint8_t> plain = ffpak::FFUnpack(bytes);
  KD_FUZZ_CHECK(plain.size() <= size);
  const std::vector<uint8_t> packed = ffpak::FFPack(plain);
  KD_FUZZ_CHECK(std::none_of(packed.begin(), packed.end(), [](uint8_t b) { return b == '\r' || b == '\n'; }));
  KD_FUZZ_CHECK(ffpak::FFUnpack(packed) == plain);
  KD_FUZZ_CHECK(ffpak::FFUnpack(ffpak::FFPack(bytes)) == std::vector<uint8_t>(bytes.begin(), bytes.end()));
  return 0;
}
