// SlotSoundOutput: a slot speaker's way out through its cells, the audio callback and the recording hook.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <span>

#include "core/hardware/speaker_output.h"

namespace kestrodyn::memory {
class MemoryMap;
}
namespace kestrodyn {
class Clock;
}

namespace kestrodyn::hardware {

// A slot's sound output through its cells: the audio sample buffer with its
// busy cell for blocking hand-overs, the memory map's audio callback, and its
// recording hook for packed packets.
class SlotSoundOutput final : public SpeakerOutput {
 public:
  // How long a hand-over waits for the sound output before the buffer is
  // dropped: a run without a consumer must not stop the processor.
  static constexpr std::chrono::milliseconds kHandOverWait{100};
  static constexpr std::chrono::microseconds kPoll{5};

  // A clock of none is the real clock.
  SlotSoundOutput(memory::MemoryMap* mm, int slot, Clock* clock = nullptr);

  void PassWaveBuffer(std::span<const float> samples, int rate) override;
  void PassWaveBufferNB(std::span<const float> samples, int rate) override;
  void PassWaveBufferCompressed(std::span<const uint64_t> words, int rate, bool raw) override;

  // Buffers given up because the sound output did not take them in time.
  int64_t Dropped() const { return dropped_.load(std::memory_order_relaxed); }

 private:
  // True once the busy cell reads 0, false when the wait ran out.
  bool WaitIdle();

  memory::MemoryMap* mm_;
  int slot_;
  Clock* clock_;
  std::atomic<int64_t> dropped_{0};
};

}  // namespace kestrodyn::hardware
