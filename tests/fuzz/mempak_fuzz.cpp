// Compact change records as peers and recordings send them: a run of change
// records, a block record and a packed word slice, each decoded from the
// same bytes; what decodes encodes back to the same change.

#include <cstdint>
#include <limits>
#include <vector>

#include "encoding/mempak/mempak.h"
#include "fuzz_input.h"

using namespace kestrodyn;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);

  for (std::span<const uint8_t> rest = bytes; !rest.empty();) {
    const mempak::DecodedChange c = mempak::Decode(rest);
    if (c.error) break;
    KD_FUZZ_CHECK(c.length > 0 && static_cast<size_t>(c.length) <= rest.size());
    if (c.address <= std::numeric_limits<int>::max()) {
      const std::vector<uint8_t> again = mempak::Encode(0, static_cast<int>(c.address), c.value, c.read);
      const mempak::DecodedChange d = mempak::Decode(again);
      KD_FUZZ_CHECK(!d.error && d.address == c.address && d.read == c.read && d.length == int(again.size()));
      KD_FUZZ_CHECK(c.read || d.value == c.value);
    }
    rest = rest.subspan(static_cast<size_t>(c.length));
  }

  const mempak::DecodedBlock block = mempak::DecodeBlock(bytes);
  if (!block.error) {
    KD_FUZZ_CHECK(block.words.size() < 0x10000);
    const std::vector<uint8_t> again = mempak::EncodeBlock(0, static_cast<int>(block.address), block.words);
    const mempak::DecodedBlock back = mempak::DecodeBlock(again);
    KD_FUZZ_CHECK(!back.error && back.address == block.address && back.words == block.words);
  }

  (void)mempak::UnpackSliceUints(bytes);
  return 0;
}
