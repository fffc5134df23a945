// The program's audio output: a stream that pulls mixed blocks from the mixer at the device's rate.
//
// Usage: Get(48000, 2) opens the PortAudio default output (the rate and
// channel count only key a cache; the device's own rate and at most two
// channels are used, and the rate goes into the setting SampleRate). When no
// device can be opened, NewClockOutput gives an output of our own that pulls
// at the same pace on a clock thread, and tests drive a TestOutput block by
// block. SetPullSource(mixer) makes the output ask the mixer for every block;
// until then it plays zeros.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <span>
#include <thread>
#include <vector>

#include "base/error.h"

namespace kestrodyn {
class Clock;
}
namespace kestrodyn::sonterra {
class Mixer;
}

namespace kestrodyn::driver {

using StarvationFunc = std::function<void()>;

class Output {
 public:
  virtual ~Output() = default;
  // Nothing takes pushed blocks; Push never waits and drops the block.
  virtual void Push(std::span<const float> block) = 0;
  // The mixer must outlive the output's running: Stop before it goes.
  virtual void SetPullSource(sonterra::Mixer* mixer) = 0;
  // Kept, never called: nothing defines when an output starves.
  virtual void SetStarvationFunc(StarvationFunc f) = 0;
  virtual void Start() = 0;
  virtual void Stop() = 0;
  virtual int SampleRate() const = 0;
  virtual int Channels() const = 0;
};

// What every output shares: the pull source and the fill of one block.
class PulledOutput : public Output {
 public:
  PulledOutput(int rate, int channels) : rate_(rate), channels_(channels) {}
  void Push(std::span<const float>) override {}
  void SetPullSource(sonterra::Mixer* mixer) override { mix_.store(mixer, std::memory_order_release); }
  void SetStarvationFunc(StarvationFunc f) override { sf_ = std::move(f); }
  int SampleRate() const override { return rate_; }
  int Channels() const override { return channels_; }

 protected:
  // One value per frame and channel; zeros while no source is set. Never throws.
  void Fetch(std::span<float> block) noexcept;
  // True while the source gives silence nobody records (also with no source).
  bool SourceQuiet() const noexcept;
  void SetRate(int rate) { rate_ = rate; }

 private:
  int rate_;
  int channels_;
  std::atomic<sonterra::Mixer*> mix_{nullptr};
  StarvationFunc sf_;
};

// The PortAudio default output device, from a cache keyed by (sr, ch), started.
Result<std::shared_ptr<Output>> Get(int sr, int ch);
// Stops and closes every PortAudio stream and terminates PortAudio; errors are
// printed, one line each.
void Terminate();

// Pulls blocks at the rate on a task of its own, paced by the clock (none: the
// real clock), when no device serves.
class ClockOutput final : public PulledOutput {
 public:
  static constexpr int kBlockFrames = 256;
  ClockOutput(int rate, int channels, Clock* clock = nullptr);
  ~ClockOutput() override;
  void Start() override;
  void Stop() override;
  // One turn of the task: pulls every block that is due by the clock.
  void PullDue();
  int64_t FramesPulled() const { return frames_.load(std::memory_order_relaxed); }

 private:
  Clock* clock_;
  std::vector<float> block_;
  int64_t start_ = 0;
  std::atomic<int64_t> frames_{0};
  std::jthread task_;
};

std::shared_ptr<ClockOutput> NewClockOutput(int rate, int channels, Clock* clock = nullptr);

// An output that plays only when a test pulls it.
class TestOutput final : public PulledOutput {
 public:
  using PulledOutput::PulledOutput;
  void Start() override { started_ = true; }
  void Stop() override { started_ = false; }
  bool Started() const { return started_; }
  // frames x channels values.
  std::vector<float> Pull(size_t frames);

 private:
  bool started_ = false;
};

}  // namespace kestrodyn::driver
