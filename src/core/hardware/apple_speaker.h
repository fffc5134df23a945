// AppleSpeaker: a slot's one-bit speaker, counting processor cycles and turning each sample period into a level.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/error.h"
#include "core/hardware/speaker_bitstream.h"
#include "core/interfaces/countable.h"

namespace kestrodyn::hardware {

class SpeakerOutput;

// The one-bit speaker of a slot: counts processor cycles and turns the time
// spent "on" in each sample period into one sample, either a float level
// (high quality) or a level for the bit stream.
class AppleSpeaker final : public interfaces::Countable {
 public:
  // The idle fade starts after this many cycles without a speaker access.
  static constexpr int64_t kIdleCycles = 8192;

  AppleSpeaker(SpeakerOutput* e, int sampleRate, int cpuClock, int bufferSize,
               std::unique_ptr<SpeakerBitstream> sbs);

  // Countable.
  void AdjustClock(int64_t speed) override;
  void Decrement(int64_t n) override { AccumulatedCycles -= n; }
  std::string ImA() override { return "SPEAKER"; }
  void Increment(int64_t n) override;
  // The cycles left before the next sample that may hand a buffer over.
  int64_t Horizon() override;

  // One access of $C030-$C03F.
  void ToggleSpeaker(bool isWrite) {
    if (isWrite) HQLevel += 2;
    SpeakerState = !SpeakerState;
    idleCycles = 0;
    idleSamples = 0;
  }
  void Flush();
  void CalcTicksPerSample(int64_t cpuClock);

  void ResetSpeaker();
  void AddHQLevel(int n) { HQLevel += n; }
  void SubHQLevel(int n) { HQLevel = HQLevel - n < 0 ? 0 : HQLevel - n; }
  void ResetHQLevel() { HQLevel = 0; }

  int SampleRate;
  int64_t CPUSpeed;
  int64_t LastCPUSpeed = 0;
  int64_t TicksPerSample = 0;
  int64_t AdjustTicksPerSample = 0;
  double TPSErrorMargin = 0;
  int CurrentBuffer = 0;
  std::array<std::vector<float>, 2> HQBuffers;
  int BufferSize;
  bool SpeakerState = false;
  int64_t AccumulatedCycles = 0;
  int SampleCount = 0;
  uint64_t SampleCounter = 0;
  uint64_t LeapTicksEvery = 0;
  int LeapTickSign = 1;
  SpeakerOutput* e;
  std::unique_ptr<SpeakerBitstream> sbs;
  bool HQ = false;
  int HQLevelMax;
  int HQLevel = 0;
  double divfactor = 1.0;
  int64_t idleCycles = 0;
  int idleSamples = 0;

 private:
  void EndSample();
  void LeapTick();
  void WriteSampleHQ();
  void WriteSamplePacked();
};

// A speaker whose samples go through the bit stream; refuses buffer sizes
// the bit stream cannot hold.
Result<std::shared_ptr<AppleSpeaker>> NewAppleSpeaker(SpeakerOutput* e, int sampleRate, int cpuClock, int bufferSize);
// A high-quality speaker: buffers of bufferSize x 32 float samples, levels
// divided by maxLevels.
Result<std::shared_ptr<AppleSpeaker>> NewAppleSpeakerHQ(SpeakerOutput* e, int sampleRate, int cpuClock,
                                                        int bufferSize, int maxLevels);

}  // namespace kestrodyn::hardware
