// Save-state documents from files and peers: any bytes load or fail cleanly,
// and what loads writes a document that loads back to the same text.

#include <cstdint>
#include <vector>

#include "freeze/freeze_state.h"
#include "fuzz_input.h"

using namespace kestrodyn;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  freeze::FreezeState st;
  if (st.LoadFromBytes(std::vector<uint8_t>(data, data + size))) return 0;
  const std::vector<uint8_t> text = st.SaveToBytes();
  freeze::FreezeState back;
  KD_FUZZ_CHECK(!back.LoadFromBytes(text));
  KD_FUZZ_CHECK(back.SaveToBytes() == text);
  return 0;
}
