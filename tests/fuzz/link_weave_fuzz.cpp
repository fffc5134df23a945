// Network service frames as peers send them: what decodes encodes to a frame
// that decodes to the same code, marker and payload (the payload keeps the
// line end it was read with, so the second carries one more CR LF).

#include <cstdint>
#include <vector>

#include "fuzz_input.h"
#include "linkweave/link_weave_bundle.h"

using namespace kestrodyn;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  linkweave::LinkWeaveBundle first;
  if (first.UnmarshalBinary({data, size})) return 0;
  const Result<std::vector<uint8_t>> formed = first.MarshalBinary();
  KD_FUZZ_CHECK(formed.Ok());
  KD_FUZZ_CHECK(formed->size() >= 6 && formed->end()[-2] == '\r' && formed->end()[-1] == '\n');
  linkweave::LinkWeaveBundle second;
  KD_FUZZ_CHECK(!second.UnmarshalBinary(*formed));
  std::vector<uint8_t> want = first.Payload;
  want.push_back('\r');
  want.push_back('\n');
  KD_FUZZ_CHECK(second.ID == first.ID && second.Binary == first.Binary && second.Payload == want);
  return 0;
}
