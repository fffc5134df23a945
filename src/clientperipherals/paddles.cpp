// Paddle writes for every slot.
#include "clientperipherals/paddles.h"

#include <algorithm>
#include <cmath>

#include "core/memory/memory_map.h"

namespace kestrodyn::clientperipherals {

void SendPaddleButton(memory::MemoryMap& mm, int paddle, bool pressed) {
  for (int s = 0; s < memory::kSlots; ++s) mm.IntSetPaddleButton(s, paddle, pressed ? 1 : 0);
}

// Each slot is stepped from its own current value, so slots that differ stay different until they
// meet a limit.
void SendPaddleModify(memory::MemoryMap& mm, int paddle, int step) {
  for (int s = 0; s < memory::kSlots; ++s) {
    // Signed arithmetic lets 3 - 8 become -5 and clamp to 0; unsigned it would wrap to a huge
    // value.
    const int64_t v = static_cast<int64_t>(mm.IntGetPaddleValue(s, paddle)) + step;
    mm.IntSetPaddleValue(s, paddle, static_cast<uint64_t>(std::clamp<int64_t>(v, 0, 255)));
  }
}

void SendPaddleValue(memory::MemoryMap& mm, int paddle, float axis) {
  // A float outside the int range would make the conversion undefined.
  const float f = std::isnan(axis) ? 0.0f : std::clamp(axis, -1.0f, 1.0f);
  // -1 gives 0, 0 gives 127 and 1 gives 254; fractions are cut off.
  const auto v = static_cast<uint64_t>(127.0f * f + 127.0f);
  for (int s = 0; s < memory::kSlots; ++s) mm.IntSetPaddleValue(s, paddle, v);
}

}  // namespace kestrodyn::clientperipherals
