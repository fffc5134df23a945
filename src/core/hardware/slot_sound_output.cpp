// A slot's sound hand-overs: samples put in the slot's audio cells once their busy cell clears, within a bounded
// wait, or straight to the audio callback and the recording.
#include "core/hardware/slot_sound_output.h"

#include <vector>

#include "core/memory/memory_map.h"
#include "core/types/pack_name.h"
#include "base/clock.h"

namespace kestrodyn::hardware {

namespace {

constexpr uint64_t kBusy = 128;

}  // namespace

SlotSoundOutput::SlotSoundOutput(memory::MemoryMap* mm, int slot, Clock* clock)
    : mm_(mm), slot_(slot), clock_(clock != nullptr ? clock : &SystemClock()) {}

bool SlotSoundOutput::WaitIdle() {
  const int64_t deadline = clock_->NowNanos() + std::chrono::nanoseconds(kHandOverWait).count();
  while (mm_->ReadInterpreterMemory(slot_, memory::cell::AudioTrigger) != 0) {
    if (clock_->NowNanos() >= deadline) return false;
    clock_->Sleep(kPoll);
  }
  return true;
}

void SlotSoundOutput::PassWaveBuffer(std::span<const float> samples, int rate) {
  if (!WaitIdle()) {
    dropped_.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  const int64_t base = memory::MemoryMap::MEMBASE(slot_);
  const size_t count = std::min(samples.size(), static_cast<size_t>(memory::cell::AudioSampleLimit));
  for (size_t i = 0; i < count; i++)
    mm_->WriteGlobal(base + memory::cell::AudioSamples + static_cast<int64_t>(i), std::bit_cast<uint32_t>(samples[i]));
  mm_->WriteGlobal(base + memory::cell::AudioSampleCount, count);
  mm_->WriteGlobal(base + memory::cell::AudioFormat, static_cast<uint64_t>(rate) & 0xFFFF);
  mm_->WriteInterpreterMemory(slot_, memory::cell::AudioTrigger, kBusy);
  if (!WaitIdle()) {
    // Nobody took it: withdraw it, so the next hand-over does not wait too.
    mm_->WriteGlobal(base + memory::cell::AudioTrigger, 0);
    dropped_.fetch_add(1, std::memory_order_relaxed);
  }
}

void SlotSoundOutput::PassWaveBufferNB(std::span<const float> samples, int rate) {
  mm_->DirectSendAudio(slot_, types::FloatSlice2Uint(samples), rate);
}

void SlotSoundOutput::PassWaveBufferCompressed(std::span<const uint64_t> words, int rate, bool) {
  mm_->RecordSendAudioPacked(slot_, static_cast<int>(words.size()), std::vector<uint64_t>(words.begin(), words.end()),
                             rate, true);
}

}  // namespace kestrodyn::hardware
