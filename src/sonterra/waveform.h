// The waveform kinds an oscillator chooses from: each maps a cycle point (radians) to a value in -1..+1.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sonterra/relaxed.h"

namespace kestrodyn::sonterra {

class Oscillator;

// A waveform kind's number; instrument texts and voices name kinds by it.
using WAVEFORM = int;
constexpr WAVEFORM SINE = 1, SAWTOOTH = 2, SQUARE = 3, PULSE = 4, NOISE = 5, TRIANGLE = 6, CUSTOM = 7,
                   BUZZER = 8, TRISAW = 9, ADD = 11;
// Whether n names a kind (there is no kind 10).
inline bool IsWaveform(WAVEFORM n) { return (n >= SINE && n <= TRISAW) || n == ADD; }

// The interface the oscillator calls for one value per sample.
class Waveformer {
 public:
  virtual ~Waveformer() = default;
  virtual double ValueForInputSignal(double z) = 0;
  virtual WAVEFORM BitValue() const = 0;
};

// Every kind holds a reference back to its oscillator, for the frequency or
// pulse width its formula reads.
class Waveform : public Waveformer {
 public:
  explicit Waveform(Oscillator* o = nullptr) : osc_(o) {}
  Oscillator* GetOscillator() const { return osc_; }
  void SetOscillator(Oscillator* o) { osc_ = o; }
  double ValueForInputSignal(double z) override { return z; }
  WAVEFORM BitValue() const override { return 0; }

 protected:
  Oscillator* osc_;
};

class WaveformSINE final : public Waveform {
 public:
  using Waveform::Waveform;
  double ValueForInputSignal(double z) override;
  WAVEFORM BitValue() const override { return SINE; }
};

class WaveformSAWTOOTH final : public Waveform {
 public:
  using Waveform::Waveform;
  double ValueForInputSignal(double z) override;
  WAVEFORM BitValue() const override { return SAWTOOTH; }
};

class WaveformSQUARE final : public Waveform {
 public:
  using Waveform::Waveform;
  double ValueForInputSignal(double z) override;
  WAVEFORM BitValue() const override { return SQUARE; }
  double GetPulseWidth() const;
};

class WaveformPULSE final : public Waveform {
 public:
  using Waveform::Waveform;
  double ValueForInputSignal(double z) override;
  WAVEFORM BitValue() const override { return PULSE; }
  double GetPulseWidth() const;
};

class WaveformTRIANGLE final : public Waveform {
 public:
  using Waveform::Waveform;
  double ValueForInputSignal(double z) override;
  WAVEFORM BitValue() const override { return TRIANGLE; }
};

class WaveformTRISAW final : public Waveform {
 public:
  using Waveform::Waveform;
  double ValueForInputSignal(double z) override;
  WAVEFORM BitValue() const override { return TRISAW; }
};

// Random levels, redrawn with probability frequency / 10000 per sample.
class WaveformNOISE final : public Waveform {
 public:
  explicit WaveformNOISE(Oscillator* o = nullptr, uint64_t seed = 0x9E3779B97F4A7C15ull) : Waveform(o), state_(seed) {}
  double ValueForInputSignal(double z) override;
  WAVEFORM BitValue() const override { return NOISE; }

 private:
  double Uniform();
  double lastValue = 0;
  uint64_t state_;
};

// A level flipped from outside.
class WaveformBUZZER final : public Waveform {
 public:
  using Waveform::Waveform;
  double ValueForInputSignal(double) override { return lastValue; }
  WAVEFORM BitValue() const override { return BUZZER; }
  void Stimulate() { lastValue = lastValue.Get() > 0 ? -1.0 : 1.0; }

 private:
  Relaxed<double> lastValue{0.0};
};

struct AdditiveOperator {
  int Harmonic;
  double Amplitude;
};

// The fundamental plus weighted harmonics, not normalised. Instruments post a
// new operator list whole; the audio thread adopts it at its next value.
class WaveformAdditive final : public Waveform {
 public:
  explicit WaveformAdditive(Oscillator* o = nullptr);
  double ValueForInputSignal(double z) override;
  WAVEFORM BitValue() const override { return ADD; }
  void SetHarmonics(std::vector<AdditiveOperator> ops);
  // Audio side, or while nothing pulls samples.
  const std::vector<AdditiveOperator>& Harmonics() {
    pending_.Adopt(harmonics_);
    return *harmonics_;
  }

 private:
  std::unique_ptr<std::vector<AdditiveOperator>> harmonics_;
  Handoff<std::vector<AdditiveOperator>> pending_;
};

}  // namespace kestrodyn::sonterra
