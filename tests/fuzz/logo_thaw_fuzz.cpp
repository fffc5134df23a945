// Fuzz entry for the Logo thaw: any words in the program-start and run-state cells, the image area from $0800, the
// top of the image area and the records under the ROM give back a program and a run state without a fault, a hang
// or a write past the slot's 64 K, run a few turns and freeze again. Each input is a list of writes: a region byte,
// an index within it and a value, one or eight bytes wide.
#include <array>
#include <cstdint>
#include <cstdlib>

#include "core/types/entity_state.h"
#include "fuzz_logo.h"
#include "fuzz_thaw.h"

using namespace kestrodyn;

namespace {

// Zero-page cells, the start of the image area, its top, the loop variable and the two records.
constexpr std::array<fuzz::ThawRegion, 5> kRegions = {
    {{0x40, 0xC0}, {0x0800, 0x100}, {0x9500, 0x100}, {0xFD00, 5}, {0xFE00, 0x200}}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::FuzzSlot<logo::DialectLogo> slot(fuzz::FuzzLogo());
  if (!slot.ent) return 0;
  fuzz::MarkBeyondSlot(slot);
  fuzz::ThawFromWrites(slot, kRegions, data, size);
  for (int n = 0; n < 50 && slot.ent->GetState() == types::EntityState::RUNNING; n++) {
    slot.clock.now += 1'000'000;
    slot.ent->RunStatement();
  }
  (void)slot.ent->Halt();
  if (fuzz::BeyondSlotChanged(slot)) std::abort();
  return 0;
}
