// The CUSTOM waveform's queue: sample blocks resampled to the output rate, played back to back and dropped.
#include "sonterra/waveform_custom.h"

#include <algorithm>

#include "base/clock.h"
#include "sonterra/oscillator.h"

namespace kestrodyn::sonterra {

namespace {

// About 87 seconds at 48 kHz: a block longer than this after conversion is cut.
constexpr size_t kMaxSamples = size_t{1} << 22;

}  // namespace

// Output sample i takes the input at i / ratio, rounded down, with no interpolation. From 24000 to
// 48000 the ratio is 2, so three samples become six, reading inputs 0, 0, 1, 1, 2, 2. Equal rates,
// or a zero or negative one, give a plain copy under the same length cap.
std::vector<float> resampleIfNeeded(std::span<const float> samples, int current, int target) {
  if (current == target || current == 0 || target <= 0 || current < 0) {
    return std::vector<float>(samples.begin(), samples.begin() + std::min(samples.size(), kMaxSamples));
  }
  const float ratio = static_cast<float>(target) / static_cast<float>(current);
  const double want = static_cast<double>(static_cast<float>(samples.size()) * ratio);
  const size_t n = std::min(static_cast<size_t>(std::max(want, 0.0)), kMaxSamples);
  std::vector<float> out(n);
  for (size_t i = 0; i < n; i++) {
    size_t j = static_cast<size_t>(static_cast<float>(i) / ratio);
    // Empty input makes n 0, so size() - 1 is not evaluated on an empty span.
    out[i] = samples[std::min(j, samples.size() - 1)];
  }
  return out;
}

WaveformCUSTOM::WaveformCUSTOM(Oscillator* o, Clock* clock)
    : Waveform(o), clock_(clock != nullptr ? clock : &SystemClock()) {}

bool WaveformCUSTOM::Stimulate(std::span<const float> samples, bool, bool, int rate) {
  if (rate < kMinRate || rate > kMaxRate) {
    refused_.fetch_add(1, std::memory_order_relaxed);
    return false;
  }
  const int target = osc_ != nullptr ? osc_->GetSampleRate() : rate;
  // Conversion happens before the lock is taken, so the audio thread does not wait for it. Rate
  // keeps the block's original rate although Data is already at the target rate.
  SampleBuffer b{resampleIfNeeded(samples, rate, target), rate};
  const int64_t deadline = clock_->NowNanos() + std::chrono::nanoseconds(kRoomWait).count();
  while (queued_.load(std::memory_order_relaxed) >= kQueueRoom) {
    if (clock_->NowNanos() >= deadline) {
      refused_.fetch_add(1, std::memory_order_relaxed);
      return false;
    }
    clock_->Sleep(std::chrono::milliseconds(1));
  }
  {
    std::lock_guard lock(queueMutex_);
    bufferqueue.push_back(std::move(b));
    queued_.store(static_cast<int>(bufferqueue.size()), std::memory_order_relaxed);
  }
  loop = false;
  Playing = true;
  return true;
}

void WaveformCUSTOM::Drop() {
  // Declared outside the locked scope, so the blocks are freed after the lock is released.
  std::deque<SampleBuffer> dropped;
  {
    std::lock_guard lock(queueMutex_);
    dropped.swap(bufferqueue);
    queued_.store(0, std::memory_order_relaxed);
  }
}

bool WaveformCUSTOM::TakeNext() {
  // An empty queue is seen without taking the mutex, as this runs for each sample while no block
  // is current.
  if (queued_.load(std::memory_order_relaxed) == 0) return false;
  SampleBuffer next;
  {
    std::lock_guard lock(queueMutex_);
    if (bufferqueue.empty()) return false;
    next = std::move(bufferqueue.front());
    bufferqueue.pop_front();
    queued_.store(static_cast<int>(bufferqueue.size()), std::memory_order_relaxed);
  }
  buffer.swap(next.Data);
  bufferrate = next.Rate;
  buffptr = 0;
  current_ = true;
  return true;
}

double WaveformCUSTOM::ValueForInputSignal(double) {
  double v = lastval;
  // With no block to follow, the last value is held instead of falling to 0, and LateSamples
  // counts the consecutive calls without one. An empty block is current for one call, holds the
  // value, and gives way on the next.
  if (!current_ || buffptr >= buffer.size()) {
    current_ = false;
    TakeNext();
  }
  if (current_) {
    LateSamples = 0;
    if (buffptr < buffer.size()) {
      v = buffer[buffptr++];
      Playing = true;
    } else {
      Playing = false;
    }
  } else {
    Playing = false;
    LateSamples = LateSamples.Get() + 1;
  }
  lastval = v;
  return v;
}

}  // namespace kestrodyn::sonterra
