// The CUSTOM waveform: queued blocks of samples (the speaker's, clips) played back to back, each once.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <span>
#include <vector>

#include "sonterra/relaxed.h"
#include "sonterra/waveform.h"

namespace kestrodyn {
class Clock;
}

namespace kestrodyn::sonterra {

struct SampleBuffer {
  std::vector<float> Data;
  int Rate = 0;
};

// Sample-and-hold conversion from rate current to rate target, at most
// kMaxSamples long.
std::vector<float> resampleIfNeeded(std::span<const float> samples, int current, int target);

// The queue of blocks is the one synchronised hand-over between the tasks that
// queue blocks and the audio thread; the audio thread holds its lock only to
// take the next block. Blocks are converted to the oscillator's rate when
// queued, so the audio thread never allocates for them.
class WaveformCUSTOM final : public Waveform {
 public:
  static constexpr int kQueueRoom = 100;
  // A queuing task waits this long for room, then drops its block.
  static constexpr std::chrono::milliseconds kRoomWait{100};
  // Block rates come from slot memory: anything outside is refused.
  static constexpr int kMinRate = 1000, kMaxRate = 192000;

  explicit WaveformCUSTOM(Oscillator* o = nullptr, Clock* clock = nullptr);

  double ValueForInputSignal(double z) override;
  WAVEFORM BitValue() const override { return CUSTOM; }

  // Queues a block; false when its rate is refused or no room came in time.
  // loop and block do not change playback: every block plays once.
  bool Stimulate(std::span<const float> samples, bool loop, bool block, int rate);
  int Waiting() const { return queued_.load(std::memory_order_relaxed); }
  // Discards the queued blocks; the one playing goes on.
  void Drop();

  bool IsPlaying() const { return Playing; }
  void SetPlaying(bool on) { Playing = on; }
  void SetLoop(bool on) { loop = on; }
  int64_t GetLateSamples() const { return LateSamples; }
  bool IsBlocking() const { return Blocking; }
  void SetBlocking(bool on) { Blocking = on; }
  int GetBufferRate() const { return bufferrate; }
  // Blocks refused or dropped since creation.
  int64_t Refused() const { return refused_.load(std::memory_order_relaxed); }

 private:
  bool TakeNext();

  std::vector<float> buffer;  // audio thread only
  Relaxed<int> bufferrate{0};
  size_t buffptr = 0;  // audio thread only
  bool current_ = false;  // audio thread only: a block is current
  Relaxed<int64_t> LateSamples{0};
  Relaxed<bool> loop{false};
  Relaxed<bool> Playing{false};
  double lastval = 0;  // audio thread only
  std::mutex queueMutex_;
  std::deque<SampleBuffer> bufferqueue;
  std::atomic<int> queued_{0};
  Relaxed<bool> Blocking{false};
  Clock* clock_;
  std::atomic<int64_t> refused_{0};
};

}  // namespace kestrodyn::sonterra
