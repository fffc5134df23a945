// The per-frame handling of a slot's camera cells, and the posting side of the camera mailbox.
//
// Each rendered frame, for each slot: RunCameraCommands on its text camera (a command in the
// command cells runs and its code word is cleared), then ConsumeCameraMailbox on its selected
// graphics camera (orbit 7 and reset 11 requests run and the code word becomes 0). Posters of
// mailbox requests wait, for a bounded time, until the code word is free (0 or the reply 19).
#pragma once

#include <chrono>
#include <cstdint>

#include "base/clock.h"

namespace kestrodyn::memory {
class MemoryMap;
}

namespace kestrodyn::vantor {

class PerspCamera;

// Runs the pending command of slot's command cells, if any, and clears the code word; true when
// one was pending.
bool RunCameraCommands(memory::MemoryMap& ram, int slot, PerspCamera& cam);
// Runs an orbit (7) or reset (11) request of slot's camera mailbox and frees it; true when one
// was there.
bool ConsumeCameraMailbox(memory::MemoryMap& ram, int slot, PerspCamera& cam);

// The longest a poster waits for the mailbox.
constexpr std::chrono::milliseconds kMailboxWait{500};

// Posts a request (7 with two single-precision values, or 11) once the mailbox is free, or after
// kMailboxWait when nothing frees it; returns whether it was free in time.
bool PostCameraMailbox(memory::MemoryMap& ram, int slot, int code, float first, float second, Clock& clock);

}  // namespace kestrodyn::vantor
