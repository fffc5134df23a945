// Presentation documents from program containers: any bytes either load or give an error, and
// a loaded tree writes out as a line that loads back to the same tree.

#include <cstdint>
#include <string>
#include <string_view>

#include "presentation/presentation.h"

#include "fuzz_input.h"

using namespace kestrodyn;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  presentation::Presentation p;
  if (p.LoadBytes({data, size})) {
    KD_FUZZ_CHECK(p.g.Size() == 0);
    return 0;
  }
  (void)p.ReadInt("init.video.hgrmode");
  (void)p.ReadVec3("init.camera.pos");
  const std::string text = p.g.String();
  presentation::OgdlGraph back;
  KD_FUZZ_CHECK(!back.Parse(text));
  KD_FUZZ_CHECK(back.String() == text);
  KD_FUZZ_CHECK(back.Size() == p.g.Size());
  return 0;
}
