// The camera's text form, as saved states and programs hand it over: any
// text loads, and what it loads writes out as a text that loads the same.

#include <cstdint>
#include <memory>
#include <string>

#include "core/memory/cells.h"
#include "core/memory/memory_map.h"
#include "core/types/persp_camera_data.h"

#include "fuzz_input.h"

using namespace kestrodyn;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::unique_ptr<memory::MemoryMap> mm = memory::NewMemoryMap();
  static types::PerspCameraData cam = [] {
    const int64_t g = memory::kSlotWords + memory::cell::GFXCameraRecords;
    memory::MemoryControlBlock mcb(mm.get());
    mcb.Add(mm->BlockRead(g, types::PerspCameraData::kWords), g);
    return types::PerspCameraData(std::move(mcb));
  }();

  cam.ResetALL();
  cam.FromString(std::string(reinterpret_cast<const char*>(data), size));
  const std::string text = cam.String();
  if (!text.empty()) {
    cam.FromString(text);
    KD_FUZZ_CHECK(cam.String() == text);
  }
  return 0;
}
