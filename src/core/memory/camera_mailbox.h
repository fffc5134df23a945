// The posting side of a slot's camera mailbox, shared by the languages and the display side.
//
//   memory::PostCameraMailbox(mm, slot, 7, 10.0f, 20.0f, clock);   // orbit, once the mailbox is free
//
// Mailbox, from 0xF1ECA of the slot's area:
//   0xF1ECA  request code: 0 free, 7 orbit, 11 reset, 19 a reply (counts as free)
//   0xF1ECB  first orbit value, a single-precision bit pattern in the low 32 bits
//   0xF1ECC  second orbit value, the same form
// The display side takes a request once a frame and clears the code word; a poster writes the values first and the
// code last.
#pragma once

#include <chrono>

#include "base/clock.h"

namespace kestrodyn::memory {

class MemoryMap;

// The longest a poster waits for the mailbox.
constexpr std::chrono::milliseconds kMailboxWait{500};

// Posts a request (7 with two values, or another code alone) once the mailbox is free, polling every millisecond,
// or after kMailboxWait when nothing frees it. The slot's restart or interrupt request ends the wait and nothing is
// posted. True when the mailbox was free in time.
bool PostCameraMailbox(MemoryMap& ram, int slot, int code, float first, float second, Clock& clock);

}  // namespace kestrodyn::memory
