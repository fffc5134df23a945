// The ADSR loudness curve of an oscillator, counted in milliseconds of generated samples.
#pragma once

#include <atomic>
#include <span>

#include "sonterra/relaxed.h"

namespace kestrodyn::sonterra {

// Attack rises 0 to 1, decay falls to the sustain level (two thirds), sustain
// holds it for a time, release falls to 0. Times are whole milliseconds; an
// all-zero envelope gives 1 at once and for ever. Control tasks set times and
// trigger; the audio thread alone reads levels and owns the clock.
class EnvelopeGenerator {
 public:
  EnvelopeGenerator(int sampleRate, int attack, int decay, int sustain, int release);

  // Values 0 to 3 become attack, decay, sustain and release; missing ones keep
  // their value. Neither triggers nor disables.
  void SetEnvelope(std::span<const int> values);
  void RecalculateEnvelope();
  // Restarts the attack from level 0 at the next level read.
  void Trigger();
  void Collapse() { Enabled = false; }
  // The level of the next sample; advances the clock one sample.
  float GetAmplitude() {
    if (!Enabled) return 0.0f;
    if (triggered_.load(std::memory_order_relaxed) && triggered_.exchange(false, std::memory_order_relaxed))
      offsetMS = 0;
    return Level();
  }
  void SetSampleRate(int sr) {
    SampleRate = sr;
    RecalculateEnvelope();
  }

  bool IsEnabled() const { return Enabled; }
  int GetAttack() const { return Attack; }
  int GetDecay() const { return Decay; }
  int GetSustain() const { return Sustain; }
  int GetRelease() const { return Release; }

 private:
  float Level();

  Relaxed<int> Decay;
  Relaxed<double> attackGradient;
  Relaxed<int> Sustain;
  double offsetMS = 0;  // audio thread only
  Relaxed<double> msPerSample;
  Relaxed<double> releaseGradient;
  Relaxed<double> sustainVolume;
  Relaxed<int> Attack;
  Relaxed<double> decayGradient;
  Relaxed<int> SampleRate;
  Relaxed<int> Release;
  Relaxed<bool> Enabled{false};
  std::atomic<bool> triggered_{false};
};

}  // namespace kestrodyn::sonterra
