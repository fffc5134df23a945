// The speaker's cycle counting: each sample period's time spent on turned into a float or packed level, the
// idle fade, and the hand-over of full buffers.
#include "core/hardware/apple_speaker.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "core/hardware/speaker_output.h"
#include "core/settings/settings.h"

namespace kestrodyn::hardware {

namespace {

// One step for each sample that ends after the idle limit: the first takes 0.96, the tenth 0.0,
// and later ones stay at 0.0 because EndSample caps the index.
constexpr std::array<float, 10> kIdleRamp{0.96f, 0.92f, 0.84f, 0.68f, 0.36f, 0.20f, 0.12f, 0.08f, 0.06f, 0.0f};

}  // namespace

AppleSpeaker::AppleSpeaker(SpeakerOutput* e, int sampleRate, int cpuClock, int bufferSize,
                           std::unique_ptr<SpeakerBitstream> sbs)
    : SampleRate(sampleRate),
      CPUSpeed(cpuClock),
      BufferSize(bufferSize),
      e(e),
      sbs(std::move(sbs)),
      HQLevelMax(settings::SpeakerBitstreamPsuedoLevels.load(std::memory_order_relaxed)) {
  // Both buffers get their full length now, since WriteSampleHQ stores by index and never grows
  // them.
  for (auto& b : HQBuffers) b.assign(static_cast<size_t>(bufferSize), 0.0f);
  CalcTicksPerSample(cpuClock);
}

// Whole ticks per sample, plus a correction for the rounding: 1023000 / 44100 is about 23.197, so
// a sample takes 23 ticks and every fifth one takes 24. When the ratio was rounded up, the odd
// sample is one tick shorter instead. An unchanged or non-positive clock keeps the present timing.
void AppleSpeaker::CalcTicksPerSample(int64_t cpuClock) {
  if (cpuClock == LastCPUSpeed || cpuClock <= 0) return;
  const double ratio = static_cast<double>(cpuClock) / static_cast<double>(SampleRate);
  TicksPerSample = AdjustTicksPerSample = static_cast<int64_t>(std::floor(ratio + 0.5));
  TPSErrorMargin = ratio - std::floor(ratio + 0.5);
  LeapTicksEvery = TPSErrorMargin == 0 ? 0 : static_cast<uint64_t>(std::floor(0.5 + 1.0 / std::fabs(TPSErrorMargin)));
  LeapTickSign = TPSErrorMargin < 0 ? -1 : 1;
  LastCPUSpeed = cpuClock;
}

// The level gathered so far was counted at the old speed, so it is dropped and the bit stream
// flushed. The stream's factor is relative to 1023000: a clock of 2046000 gives 0.5.
void AppleSpeaker::AdjustClock(int64_t speed) {
  if (speed > 0) sbs->divfactor = 1023000.0 / static_cast<double>(speed);
  divfactor = 1.0;
  CPUSpeed = speed;
  CalcTicksPerSample(speed);
  HQLevel = 0;
  sbs->Flush();
}

// Runs of cycles within one sample period count in one step: only the end of
// a period does any work.
void AppleSpeaker::Increment(int64_t n) {
  while (n > 0) {
    // Held in a local because EndSample may set another length for the next sample, while the
    // cycles taken off below must be those of the sample just ended.
    const int64_t period = AdjustTicksPerSample;
    // Stops at the end of the period: with 20 of 23 cycles gone, 10 more are split into 3 and 7.
    // The lower bound of 1 keeps the loop moving when the count is already past the period.
    const int64_t run = std::clamp<int64_t>(period - AccumulatedCycles, 1, n);
    idleCycles += run;
    AccumulatedCycles += run;
    if (SpeakerState) HQLevel += static_cast<int>(run);
    n -= run;
    if (AccumulatedCycles < period) return;
    if (period <= 0) [[unlikely]] {
      // No clock yet: no sample period to complete.
      AccumulatedCycles = 0;
      continue;
    }
    EndSample();
    AccumulatedCycles -= period;
    HQLevel = 0;
  }
}

// An estimate on the early side, so a caller running this many cycles does not miss a hand-over.
// With 3 cycles left in the sample, 3 further samples and 23 ticks each, it gives 3 + 3 * 22 = 69.
int64_t AppleSpeaker::Horizon() {
  const int64_t period = AdjustTicksPerSample;
  if (period <= 0) return int64_t{1} << 40;  // no clock: no sample ends
  // The current sample ends after `first` more cycles, every later one
  // after at least one less than the nominal period (a leap tick).
  const int64_t first = std::max<int64_t>(period - AccumulatedCycles, 1);
  const int64_t later = std::max<int64_t>(TicksPerSample - 1, 1);
  int64_t samples;
  if (HQ) {
    // The samples that can still end without filling the buffer; the one after them hands it over.
    samples = std::max(BufferSize - SampleCount - 1, 0);
  } else {
    // Without a speaker access the level of a sample is at most its on-cycles.
    const int64_t level = std::max<int64_t>(HQLevel + first, TicksPerSample + 1);
    const int div = sbs->div->load(std::memory_order_relaxed);
    const int64_t bound = div >= 1 ? level / div + 1 : INT_MAX;
    samples = sbs->SamplesBeforeHandOver(static_cast<int>(std::min<int64_t>(bound, INT_MAX)));
  }
  return first + std::min<int64_t>(samples, int64_t{1} << 30) * later;
}

// The length set here is for the next sample. It starts from the nominal value each time, so a
// leap lasts one sample only.
void AppleSpeaker::LeapTick() {
  SampleCounter++;
  AdjustTicksPerSample = TicksPerSample;
  if (LeapTicksEvery != 0 && SampleCounter % LeapTicksEvery == 0) AdjustTicksPerSample += LeapTickSign;
}

// The ramp is set before the sample is written, so that the packed path has it in place. An access
// through ToggleSpeaker clears both idle counts and so brings the next sample back to full level.
void AppleSpeaker::EndSample() {
  if (idleCycles < kIdleCycles) {
    sbs->ramp = 1.0f;
  } else {
    idleSamples++;
    sbs->ramp = kIdleRamp[static_cast<size_t>(std::min(idleSamples, 10) - 1)];
  }
  if (HQ)
    WriteSampleHQ();
  else
    WriteSamplePacked();
}

// The level is the share of on-cycles in HQLevelMax: 12 cycles of 24 give 0.5.
void AppleSpeaker::WriteSampleHQ() {
  LeapTick();
  const int d = static_cast<int>(static_cast<double>(HQLevelMax) * divfactor);
  HQBuffers[CurrentBuffer][SampleCount] = static_cast<float>(HQLevel) * (1.0f / static_cast<float>(d));
  HQLevel = 0;
  if (++SampleCount >= BufferSize) {
    SampleCount = 0;
    if (e != nullptr) e->PassWaveBufferNB(HQBuffers[CurrentBuffer], SampleRate);
    // The two buffers take turns, so the one just passed on is not written again until the other
    // has filled.
    CurrentBuffer = (CurrentBuffer + 1) % 2;
  }
}

void AppleSpeaker::WriteSamplePacked() {
  LeapTick();
  sbs->WriteSample(HQLevel);
  HQLevel = 0;
}

// Hands over only the filled part of the buffer and then changes buffers as a full one would; with
// nothing in it, no hand-over or change takes place.
void AppleSpeaker::Flush() {
  if (!HQ) {
    sbs->Flush();
    return;
  }
  if (SampleCount == 0) return;
  const int k = SampleCount;
  SampleCount = 0;
  if (e != nullptr) e->PassWaveBuffer(std::span<const float>(HQBuffers[CurrentBuffer].data(), k), SampleRate);
  CurrentBuffer = (CurrentBuffer + 1) % 2;
}

void AppleSpeaker::ResetSpeaker() {
  idleCycles = 0;
  AccumulatedCycles = 0;
  HQLevel = 0;
  SpeakerState = false;
}

Result<std::shared_ptr<AppleSpeaker>> NewAppleSpeaker(SpeakerOutput* e, int sampleRate, int cpuClock, int bufferSize) {
  auto sbs = NewSpeakerBitstream(bufferSize, e, sampleRate, &settings::SpeakerBitstreamDiv);
  if (!sbs.Ok()) return sbs.Err();
  return std::make_shared<AppleSpeaker>(e, sampleRate, cpuClock, bufferSize, std::move(*sbs));
}

// The level count divides each sample in WriteSampleHQ, so values below 1 are refused. The
// enlarged size also goes to the bit stream, and a size it refuses fails here too.
Result<std::shared_ptr<AppleSpeaker>> NewAppleSpeakerHQ(SpeakerOutput* e, int sampleRate, int cpuClock,
                                                        int bufferSize, int maxLevels) {
  if (maxLevels < 1) return Error("speaker levels must be at least 1");
  auto speaker = NewAppleSpeaker(e, sampleRate, cpuClock, bufferSize * 32);
  if (!speaker.Ok()) return speaker.Err();
  (*speaker)->HQ = true;
  (*speaker)->HQLevelMax = maxLevels;
  return speaker;
}

}  // namespace kestrodyn::hardware
