// The start-up task's steps, in order, on an injected clock.
#include "frontend/startup_task.h"

#include <chrono>
#include <stop_token>

#include "core/memory/memory_map.h"
#include "fmt/kfmt.h"
#include "frontend/command_line.h"

namespace kestrodyn::frontend {

using namespace std::chrono_literals;

// Brings the machine up in two waits and a run of steps: RunStartup waits for the first frame,
// then for the splash time, and only then connects, calls MemoryInit and starts the sound. Stop is
// looked at only during the waits. In MemoryInit the slots are reset before the back end starts,
// and a slot that cannot be shared is reported without holding up the others.
void MemoryInit(const CommandLineOptions& o, memory::MemoryMap& ram, StartupHooks& hooks) {
  for (int s = 0; s < memory::kSlots; ++s) ram.SlotReset(s);
  hooks.StartBackend(o.noUpdate);
  ram.InputToggle(0);
  for (int n = 0; n < kShareSlots; ++n) {
    if (!o.share[n]) continue;
    if (Error e = ram.Share(n, hooks.ShareControl(), static_cast<int>(o.shareport[n])))
      kfmt::RPrintln("Sharing slot", n, "failed:", e.Text());
  }
}

void RunStartup(const CommandLineOptions& o, memory::MemoryMap& ram, StartupHooks& hooks, Clock& clock,
                std::stop_token stop) {
  kfmt::Println("waiting for window");
  Bell& frames = hooks.FramesBell();
  // Rings the bell on a stop request, so a sleeping wait wakes at once and sees it.
  std::stop_callback wake(stop, [&frames] { frames.Ring(); });
  while (true) {
    // Taken before the conditions are tested, so that a ring between the test and the sleep is not
    // missed.
    const uint32_t mark = frames.Mark();
    if (stop.stop_requested()) return;
    if (hooks.FrameCount() >= 1) break;
    frames.Sleep(clock, mark, 100ms);
  }
  kfmt::Println("got window");
  const int64_t until = clock.NowNanos() + std::chrono::nanoseconds(kSplashTime).count();
  while (true) {
    const uint32_t mark = frames.Mark();
    if (stop.stop_requested()) return;
    // Worked out afresh on each pass, since a ring can end the sleep early: woken after 200 ms, it
    // sleeps for the remaining 467.
    const int64_t left = until - clock.NowNanos();
    if (left <= 0) break;
    frames.Sleep(clock, mark, std::chrono::nanoseconds(left));
  }
  ConnectService(o, [&](const std::string& host) { return hooks.NetworkInit(host); },
                 [&] { hooks.ClearSystemMode(); });
  MemoryInit(o, ram, hooks);
  kfmt::Println("meminit");
  clock.Sleep(50ms);
  hooks.StartAudio();
  kfmt::Println("audioinit");
  kfmt::Println("Letting gfx core take over...");
}

}  // namespace kestrodyn::frontend
