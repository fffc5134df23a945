// What the input handlers share: the selection values they read and write, and the objects they
// act through. One of each per process, made by the program before the window.
#pragma once

#include <atomic>

namespace kestrodyn {
class Clock;
}
namespace kestrodyn::memory {
class MemoryMap;
}

namespace kestrodyn::frontend {

class FrontEndHost;
class TimerService;
class ClipboardReader;
class Screenshots;

// The selection. The audio slot is read by the sound road on other tasks; the rest is the main
// thread's, atomic so that a frame callback on another task may read it.
struct Selection {
  std::atomic<int> SelectedIndex{0};
  std::atomic<int> SelectedCamera{0};
  std::atomic<int> SelectedCameraIndex{0};
  std::atomic<int> SelectedAudioIndex{0};
  bool FlipCase = false;
};

struct InputContext {
  memory::MemoryMap& mm;
  FrontEndHost& host;
  Selection& sel;
  TimerService& timers;
  Clock& clock;
  ClipboardReader* clipboard = nullptr;   // none: the paste key does nothing
  Screenshots* screenshots = nullptr;     // none: the snapshot key only prints
};

}  // namespace kestrodyn::frontend
