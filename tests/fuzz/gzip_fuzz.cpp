// gzip data from files and peers: decoded with and without a size limit;
// the limit is never passed, and what decodes packs and decodes back.

#include <cstdint>
#include <optional>
#include <vector>

#include "fuzz_input.h"
#include "utils/gzip.h"

using namespace kestrodyn;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzInput in(data, size);
  // The first two bytes are a limit, so limits near the content's size come up.
  const size_t limit = in.Unsigned(2);
  const std::span<const uint8_t> stream = in.Rest();

  Result<std::vector<uint8_t>> limited = utils::UnGZIPBytes(stream, limit);
  if (limited.Ok()) KD_FUZZ_CHECK(limited->size() <= limit);

  // Unlimited, but a fuzz input cannot ask for more than this much.
  Result<std::vector<uint8_t>> whole = utils::UnGZIPBytes(stream, size_t{64} << 20);
  if (whole.Ok()) {
    if (whole->size() <= limit) KD_FUZZ_CHECK(limited.Ok() && *limited == *whole);
    Result<std::vector<uint8_t>> back = utils::UnGZIPBytes(utils::GZIPBytes(*whole));
    KD_FUZZ_CHECK(back.Ok() && *back == *whole);
  }
  return 0;
}
