// The start-up task: once the window has shown the splash for a while, connects to the service (when one is
// named), resets the slots, starts the back end, gives slot 0 the keyboard, shares the slots asked for and
// starts the sound.
//
//   std::jthread t([&](std::stop_token st) { RunStartup(options, *ram, hooks, SystemClock(), st); });
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <stop_token>
#include <string>

#include "base/bell.h"
#include "base/clock.h"
#include "base/error.h"

namespace kestrodyn::memory {
class MemoryMap;
class ShareControl;
}  // namespace kestrodyn::memory

namespace kestrodyn::frontend {

struct CommandLineOptions;

// How long the splash shows after the window's first frame, at any frame rate: what the first 20 frames take at
// the default 30 a second, so a low frame rate does not hold the slots back. Keys typed meanwhile wait in the key
// buffers.
inline constexpr std::chrono::milliseconds kSplashTime{667};

class StartupHooks {
 public:
  virtual ~StartupHooks() = default;
  // The window's frame counter; -1 while there is no window.
  virtual int64_t FrameCount() = 0;
  // Rung when the window has drawn its first frame (the counter reaches 1), and the splash's time starts.
  virtual Bell& FramesBell() = 0;
  virtual Error NetworkInit(const std::string& host) = 0;
  // Clears the file layer's system mode (the fallback boot).
  virtual void ClearSystemMode() = 0;
  virtual void StartBackend(bool noUpdate) = 0;
  // The back end's share control, handed to every shared slot.
  virtual std::shared_ptr<memory::ShareControl> ShareControl() = 0;
  // The sound output, then the sound poller.
  virtual void StartAudio() = 0;
};

// Returns when its steps are done, or early, before any slot is touched, when stop is requested while it
// waits for the window.
void RunStartup(const CommandLineOptions& o, memory::MemoryMap& ram, StartupHooks& hooks, Clock& clock,
                std::stop_token stop);

// The slot resets, the back end, the keyboard to slot 0 and the shared slots.
void MemoryInit(const CommandLineOptions& o, memory::MemoryMap& ram, StartupHooks& hooks);

}  // namespace kestrodyn::frontend
