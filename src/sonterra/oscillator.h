// The synthesizer's sound source: one amplitude per output sample from a cycle counter, a waveform,
// an ADSR envelope and a volume.
#pragma once

#include <cstdint>

#include "sonterra/envelope_generator.h"
#include "sonterra/relaxed.h"
#include "sonterra/waveform.h"
#include "sonterra/waveform_custom.h"

namespace kestrodyn {
class Clock;
}

namespace kestrodyn::sonterra {

// The pitch is quantised: a cycle lasts floor(rate / frequency) whole samples
// and the cycle point comes from an integer counter. A frequency of 0, below
// 0, not a number, or above the rate gives a cycle too short to count: the
// output is then the waveform's value at the phase.
//
// Settings are written by control tasks and read by the audio thread, each as
// one whole value; GetAmplitude runs on the audio thread only.
class Oscillator {
 public:
  // clock serves the custom waveform's wait for queue room (none: the real clock).
  Oscillator(WAVEFORM wf, double freq, int sr, bool on, Clock* clock = nullptr);
  Oscillator(const Oscillator&) = delete;
  Oscillator& operator=(const Oscillator&) = delete;

  float GetAmplitude();
  void RecalcFrequency();
  void SetFrequency(double f) {
    Frequency = f;
    RecalcFrequency();
  }
  void SetFrequencySilent(double f) { SetFrequency(f); }
  void SetSampleRate(int sr);
  void Trigger() { envelope.Trigger(); }
  void SetEnabled(bool on) {
    Enabled = on;
    Trigger();
  }
  int64_t GetPulseWidth() const;
  int64_t GetSamplesForDuration(double seconds) const;

  WAVEFORM GetWaveform() const { return waveform; }
  // A number that names no kind is a programming error.
  void SetWaveform(WAVEFORM wf);
  double GetVolume() const { return Volume; }
  void SetVolume(double v) { Volume = v; }
  void SetPulseWidth(double r) { PulseWidth = r; }
  void SetPulseWidthRadians(double r) { PulseWidth = r; }
  double GetPulseWidthRadians() const { return PulseWidth; }
  double GetFrequencyMultiplier() const { return FrequencyMultiplier; }
  void SetFrequencyMultiplier(double m) {
    FrequencyMultiplier = m;
    RecalcFrequency();
  }
  void SetPhaseShift(double p) { phase = p; }
  void SetPhase(double p) { phase = p; }
  double GetPhase() const { return phase; }
  double GetFrequency() const { return Frequency; }
  int GetSampleRate() const { return SampleRate; }
  int64_t GetSampleNum() const { return sampleNum; }
  void SetSampleNum(int64_t n) { sampleNum = n; }
  // 0 for a cycle too short to count.
  int64_t GetSamplesPerCycle() const { return samplesPerCycle; }
  void SetSamplesPerCycle(int64_t n) { samplesPerCycle = n; }
  EnvelopeGenerator& GetEnvelope() { return envelope; }
  bool IsEnabled() const { return Enabled; }

  WaveformCUSTOM& GetWfCUSTOM() { return wfCUSTOM; }
  WaveformBUZZER& GetWfBUZZER() { return wfBUZZER; }
  WaveformAdditive& GetWfAdditive() { return wfAdditive; }
  WaveformNOISE& GetWfNOISE() { return wfNOISE; }
  // The instance of kind wf (SINE for a number that names none).
  Waveformer& GetWf(WAVEFORM wf);

 private:
  double Value(WAVEFORM wf, double p);

  Relaxed<bool> Enabled;
  Relaxed<double> PulseWidth{0.0};
  WaveformCUSTOM wfCUSTOM;
  WaveformBUZZER wfBUZZER;
  EnvelopeGenerator envelope;
  Relaxed<int64_t> samplesPerCycle{0};
  WaveformPULSE wfPULSE;
  WaveformSQUARE wfSQUARE;
  WaveformNOISE wfNOISE;
  WaveformAdditive wfAdditive;
  Relaxed<double> FrequencyMultiplier{1.0};
  Relaxed<int> waveform;
  Relaxed<double> phase{0.0};
  WaveformSINE wfSINE;
  WaveformTRIANGLE wfTRIANGLE;
  WaveformTRISAW wfTRISAW;
  WaveformSAWTOOTH wfSAWTOOTH;
  Relaxed<double> Volume{0.0};
  Relaxed<double> Frequency;
  Relaxed<int64_t> sampleNum{0};
  Relaxed<int> SampleRate;
};

}  // namespace kestrodyn::sonterra
