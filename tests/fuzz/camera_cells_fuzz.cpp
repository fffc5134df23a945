// Fuzz entry for a slot's camera cells as the display runs them: any words in the camera records, the command
// cells and the mailbox, then frames as the window draws them (the text camera's command, the graphics camera's
// mailbox request, the shake, a dolly step and the matrices of each, the state's text), without a fault, and no
// word of another slot written. Each input is a list of steps: a byte whose low bits pick a region (or a frame),
// an index within it (two bytes) and a value (eight bytes).
#include <array>
#include <cstdint>
#include <memory>

#include "core/memory/cells.h"
#include "core/memory/memory_map.h"
#include "fuzz_input.h"
#include "vantor/camera_mailbox.h"
#include "vantor/persp_camera.h"

using namespace kestrodyn;

namespace {

namespace cell = memory::cell;

constexpr int kSteps = 256;
constexpr int kCommandWords = 512;
constexpr int kMailboxWords = 8;
const glm::dvec3 kCentre{699.84, 480, 0};

struct Region {
  int first;
  int words;
};
constexpr std::array<Region, 4> kRegions = {{{cell::TextCameraRecord, cell::CameraRecordWords},
                                             {cell::GFXCameraRecords, cell::CameraRecordWords * cell::CameraCount},
                                             {cell::CameraCommands, kCommandWords},
                                             {cell::CameraMailbox, kMailboxWords}}};

struct CameraHarness {
  CameraHarness() : mm(memory::NewMemoryMap()) {
    for (int s = 1; s < memory::kSlots; s++) mm->SetCallback([this](int, int64_t, uint64_t) { ++strayWrites; }, s);
  }
  std::unique_ptr<memory::MemoryMap> mm;
  int strayWrites = 0;
};

// The slot's cameras as the window makes them; the shake's random source is fixed, so a run repeats.
struct Cameras {
  explicit Cameras(memory::MemoryMap& mm)
      : text(mm, 0, cell::TextCameraRecord, 60, 1.458, 800, 5000, kCentre),
        gfx(mm, 0, cell::GFXCameraRecords, 60, 1.458, 12750, 14750, kCentre) {
    text.SetPos(699.84, 480, 852);
    text.SetLookAt(kCentre);
    gfx.SetPos(699.84, 480, 13632);
    gfx.SetLookAt(kCentre);
    gfx.SetPivotLock(true);
    gfx.SetZoom(16);
    text.Random = gfx.Random = [] { return 0.5; };
  }
  vantor::PerspCamera text;
  vantor::PerspCamera gfx;
};

void Frame(memory::MemoryMap& mm, Cameras& c) {
  static const vantor::PRect kPlayfield{0, 0, 1280, 720};
  static const vantor::CRect kSpace{-699.84, 699.84, 480, -480};
  constexpr double kAspect = 1280.0 / 720.0, kFov = 58.7;
  const types::LayerPosMod pos{};
  vantor::RunCameraCommands(mm, 0, c.text);
  vantor::ConsumeCameraMailbox(mm, 0, c.gfx);
  (void)c.gfx.WindowRect(&kPlayfield, pos);
  (void)c.gfx.Step(kSpace, kAspect, kFov, pos, 16);
  (void)c.text.WindowRect(&kPlayfield, pos);
  (void)c.text.Step(kSpace, kAspect, kFov, pos, 1);
  (void)c.text.View(kSpace, kAspect, kFov, pos, 1);
  (void)c.text.ScreenPosToWorldPos({0, 0, 0.09}, kAspect, kFov, 0, 0, 1280, 720);
  (void)c.gfx.ToJSON();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CameraHarness h;
  memory::MemoryMap& mm = *h.mm;
  for (const Region& r : kRegions)
    for (int i = 0; i < r.words; ++i) mm.WriteInterpreterMemorySilent(0, r.first + i, 0);
  Cameras cams(mm);
  fuzz::FuzzInput in(data, size);
  for (int n = 0; n < kSteps && !in.Empty(); ++n) {
    const uint8_t kind = in.Byte();
    if (kind % 5 == 4) {
      Frame(mm, cams);
      continue;
    }
    const Region& r = kRegions[kind % 5];
    const int at = static_cast<int>(in.Unsigned(2) % static_cast<uint64_t>(r.words));
    mm.WriteInterpreterMemorySilent(0, r.first + at, in.Unsigned(8));
  }
  Frame(mm, cams);
  KD_FUZZ_CHECK(h.strayWrites == 0);
  return 0;
}
