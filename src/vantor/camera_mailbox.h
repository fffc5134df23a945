// The per-frame handling of a slot's camera cells, and the posting side of the camera mailbox.
//
// Each rendered frame, for each slot: RunCameraCommands on its text camera (a command in the
// command cells runs and its code word is cleared), then ConsumeCameraMailbox on its selected
// graphics camera (orbit 7 and reset 11 requests run and the code word becomes 0). Posters of
// mailbox requests wait, for a bounded time, until the code word is free (0 or the reply 19).
#pragma once

#include <cstdint>

#include "core/memory/camera_mailbox.h"

namespace kestrodyn::vantor {

class PerspCamera;

// Runs the pending command of slot's command cells, if any, and clears the code word; true when
// one was pending.
bool RunCameraCommands(memory::MemoryMap& ram, int slot, PerspCamera& cam);
// Runs an orbit (7) or reset (11) request of slot's camera mailbox and frees it; true when one
// was there.
bool ConsumeCameraMailbox(memory::MemoryMap& ram, int slot, PerspCamera& cam);

// The posting side lives with the memory map, where the languages reach it too.
using memory::kMailboxWait;
using memory::PostCameraMailbox;

}  // namespace kestrodyn::vantor
