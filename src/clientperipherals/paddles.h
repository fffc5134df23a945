// Paddle operations on all ten slots: a button, a nudge, a position from an axis. Each goes
// through the slot's keyboard focus, so a slot without the focus gets nothing.
#pragma once

namespace kestrodyn::memory {
class MemoryMap;
}

namespace kestrodyn::clientperipherals {

void SendPaddleButton(memory::MemoryMap& mm, int paddle, bool pressed);
// The paddle's value + step, clamped to 0-255.
void SendPaddleModify(memory::MemoryMap& mm, int paddle, int step);
// An axis position from -1 to 1 as 0 to 254; outside that range it is clamped, a NaN centres.
void SendPaddleValue(memory::MemoryMap& mm, int paddle, float axis);

}  // namespace kestrodyn::clientperipherals
