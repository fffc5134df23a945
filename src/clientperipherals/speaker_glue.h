// Slot memory to the sound pod: the sound poller over every slot's tone cells and sound mailbox, and the
// audio callback through which a slot's speaker hands over its blocks.
//
// Usage: the start-up task calls audioOpenALInit() and then audioInit(mm);
// the window's close calls audioStop(). Tests build a SpeakerGlue of their own
// over a pod and a memory map and call PollOnce as their tick.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace kestrodyn {
class Clock;
}
namespace kestrodyn::memory {
class MemoryMap;
}

namespace kestrodyn::clientperipherals {

class SoundPod;

class SpeakerGlue {
 public:
  static constexpr int kPitchReinit = 999999;
  // A block from slot memory plays at most this long; longer ones are cut.
  static constexpr int kMaxBlockSeconds = 1;

  SpeakerGlue(memory::MemoryMap* mm, SoundPod* pod, std::atomic<int>* selected, Clock* clock = nullptr);
  ~SpeakerGlue();
  SpeakerGlue(const SpeakerGlue&) = delete;
  SpeakerGlue& operator=(const SpeakerGlue&) = delete;

  // Registers WaveMonkey for the ten slots and, with monitor, starts the
  // poller as a task of its own.
  void Start(bool monitor = true);
  // Stops the poller, unregisters the callbacks and waits for the hand-over
  // tasks already started.
  void Stop();
  // One pass of the poller over the ten slots.
  void PollOnce();
  void WaveMonkey(int index, const std::vector<uint64_t>& indata, int rate, bool bytepacked);

 private:
  memory::MemoryMap* mm_;
  SoundPod* pod_;
  std::atomic<int>* selected_;
  Clock* clock_;
  bool registered_ = false;
  std::jthread monitor_;
};

// The process-wide pod and glue.
extern std::atomic<int> SelectedAudioIndex;
SoundPod* SPEAKER();
void audioOpenALInit();
void audioInit(memory::MemoryMap* mm);
void audioStop();

}  // namespace kestrodyn::clientperipherals
