// Package files as programs and downloads hand them over: what decodes
// encodes to bytes that decode to the same package.

#include <cstdint>
#include <vector>

#include "files/package.h"
#include "fuzz_input.h"

using namespace kestrodyn;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  files::Package first;
  if (first.UnmarshalBinary(std::span<const uint8_t>(data, size))) return 0;
  const Result<std::vector<uint8_t>> formed = first.MarshalBinary();
  KD_FUZZ_CHECK(formed.Ok());
  files::Package second;
  KD_FUZZ_CHECK(!second.UnmarshalBinary(*formed));
  KD_FUZZ_CHECK(second == first);
  return 0;
}
