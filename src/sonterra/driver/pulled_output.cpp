// The block fill every output shares, the clock-paced fallback output and the test output.
#include <algorithm>
#include <chrono>

#include "base/clock.h"
#include "base/console.h"
#include "base/thread_name.h"
#include "sonterra/driver/output.h"
#include "sonterra/mixer.h"

namespace kestrodyn::driver {

void PulledOutput::Fetch(std::span<float> block) noexcept {
  try {
    if (sonterra::Mixer* m = mix_.load(std::memory_order_acquire)) {
      m->FillFrames(block, channels_);
      return;
    }
  } catch (...) {
  }
  std::fill(block.begin(), block.end(), 0.0f);
}

bool PulledOutput::SourceQuiet() const noexcept {
  try {
    const sonterra::Mixer* m = mix_.load(std::memory_order_acquire);
    return m == nullptr || m->Quiet();
  } catch (...) {
    return false;
  }
}

ClockOutput::ClockOutput(int rate, int channels, Clock* clock)
    : PulledOutput(rate, channels),
      clock_(clock != nullptr ? clock : &SystemClock()),
      block_(static_cast<size_t>(kBlockFrames * channels)),
      start_(clock_->NowNanos()) {}

ClockOutput::~ClockOutput() { Stop(); }

void ClockOutput::PullDue() {
  const int64_t due = (clock_->NowNanos() - start_) / 1000 * SampleRate() / 1'000'000;
  int64_t frames = frames_.load(std::memory_order_relaxed);
  // More than a second behind (a stalled machine): skip rather than race.
  if (due - frames > SampleRate()) frames = due - kBlockFrames;
  while (frames + kBlockFrames <= due) {
    Fetch(block_);
    frames += kBlockFrames;
  }
  frames_.store(frames, std::memory_order_relaxed);
}

void ClockOutput::Start() {
  if (task_.joinable()) return;
  start_ = clock_->NowNanos();
  frames_.store(0, std::memory_order_relaxed);
  task_ = std::jthread([this](std::stop_token st) {
    NameThisThread("audio-clock");
    // Nobody hears this output: while it is silent its blocks are pulled in longer bursts, all of them still
    // pulled in time order. A test clock keeps the short step.
    constexpr auto kStep = std::chrono::milliseconds(5), kQuietStep = std::chrono::milliseconds(50);
    const bool real = clock_ == &SystemClock();
    try {
      while (!st.stop_requested()) {
        PullDue();
        clock_->Sleep(real && SourceQuiet() ? kQuietStep : kStep);
      }
    } catch (const std::exception& e) {
      ProcessLog(std::string("audio clock output: ") + e.what());
    } catch (...) {
      ProcessLog("audio clock output: unknown exception");
    }
  });
}

void ClockOutput::Stop() {
  if (!task_.joinable()) return;
  task_.request_stop();
  task_.join();
  task_ = std::jthread();
}

std::shared_ptr<ClockOutput> NewClockOutput(int rate, int channels, Clock* clock) {
  return std::make_shared<ClockOutput>(rate, channels, clock);
}

std::vector<float> TestOutput::Pull(size_t frames) {
  std::vector<float> b(frames * static_cast<size_t>(Channels()));
  Fetch(b);
  return b;
}

}  // namespace kestrodyn::driver
