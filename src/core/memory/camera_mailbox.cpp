// The bounded wait for a free camera mailbox, then the request.
#include "core/memory/camera_mailbox.h"

#include <bit>
#include <cstdint>

#include "core/memory/cells.h"
#include "core/memory/memory_map.h"

namespace kestrodyn::memory {

namespace {
constexpr uint64_t kCameraReplyCode = 19;
}  // namespace

bool PostCameraMailbox(MemoryMap& ram, int slot, int code, float first, float second, Clock& clock) {
  const int64_t base = MemoryMap::MEMBASE(slot) + cell::CameraMailbox;
  auto isFree = [&] {
    const uint64_t c = ram.ReadGlobal(base);
    return c == 0 || c == kCameraReplyCode;
  };
  // Deadline and sleeps use the same passed clock, so a simulated one governs the whole wait.
  const int64_t deadline = clock.NowNanos() + std::chrono::nanoseconds(kMailboxWait).count();
  bool free = isFree();
  while (!free && clock.NowNanos() < deadline) {
    // Looked at only while waiting: a mailbox free at the first look is posted to regardless.
    if (ram.IntGetSlotRestart(slot) || ram.IntGetSlotInterrupt(slot)) return false;
    clock.Sleep(std::chrono::milliseconds(1));
    free = isFree();
  }
  if (code == 7) {
    // The bits are kept, not the number: 10.0f is stored as 0x41200000.
    ram.WriteGlobal(base + 1, std::bit_cast<uint32_t>(first));
    ram.WriteGlobal(base + 2, std::bit_cast<uint32_t>(second));
  }
  ram.WriteGlobal(base, static_cast<uint64_t>(code));
  // False can also follow a post, when the wait ran out and the code replaced the pending one.
  return free;
}

}  // namespace kestrodyn::memory
