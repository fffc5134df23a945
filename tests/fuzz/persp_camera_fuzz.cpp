// The window camera's JSON form, as saved states hand it over: any text loads
// or changes nothing, and what loads writes out as a text that loads the same.

#include <cstdint>
#include <memory>
#include <string>

#include "core/memory/cells.h"
#include "core/memory/memory_map.h"
#include "fuzz_input.h"
#include "vantor/persp_camera.h"

using namespace kestrodyn;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::unique_ptr<memory::MemoryMap> mm = memory::NewMemoryMap();
  vantor::PerspCamera cam(*mm, 1, memory::cell::GFXCameraRecords, 60, 1.458, 12750, 15000, {699.84, 480, 0});
  const std::string before = cam.ToJSON();
  if (cam.FromJSON(std::string(reinterpret_cast<const char*>(data), size))) {
    KD_FUZZ_CHECK(cam.ToJSON() == before);
    return 0;
  }
  const std::string text = cam.ToJSON();
  if (text.empty()) return 0;
  KD_FUZZ_CHECK(!cam.FromJSON(text));
  KD_FUZZ_CHECK(cam.ToJSON() == text);
  return 0;
}
