// The oscillator at work: waveform, frequency and pulse width set, and one amplitude per sample from its cycle
// point, envelope and volume.
#include "sonterra/oscillator.h"

#include <cmath>
#include <numbers>

#include "base/panic.h"

namespace kestrodyn::sonterra {

namespace {

constexpr float kNoValue = 999.0f;

}  // namespace

Oscillator::Oscillator(WAVEFORM wf, double freq, int sr, bool on, Clock* clock)
    : Enabled(on),
      wfCUSTOM(this, clock),
      wfBUZZER(this),
      envelope(sr, 0, 0, 0, 0),
      wfPULSE(this),
      wfSQUARE(this),
      wfNOISE(this, 0x9E3779B97F4A7C15ull ^ reinterpret_cast<uintptr_t>(this)),
      wfAdditive(this),
      waveform(SINE),
      wfSINE(this),
      wfTRIANGLE(this),
      wfTRISAW(this),
      wfSAWTOOTH(this),
      Frequency(freq),
      SampleRate(sr) {
  SetWaveform(wf);
  RecalcFrequency();
}

void Oscillator::SetWaveform(WAVEFORM wf) {
  if (!IsWaveform(wf)) throw Panic("Error initializing sonterra");
  waveform = wf;
}

void Oscillator::RecalcFrequency() {
  const double f = Frequency.Get() * FrequencyMultiplier.Get();
  const double cycle = static_cast<double>(SampleRate.Get()) / f;
  // Not a number, infinite (f = 0), negative or under two samples: constant.
  samplesPerCycle = (cycle >= 2 && cycle < 9.0e18) ? static_cast<int64_t>(std::floor(cycle)) : 0;
}

void Oscillator::SetSampleRate(int sr) {
  SampleRate = sr;
  envelope.SetSampleRate(sr);
  RecalcFrequency();
}

int64_t Oscillator::GetPulseWidth() const {
  return static_cast<int64_t>(std::floor(PulseWidth.Get() / (2 * std::numbers::pi) * 0.5 * 255));
}

int64_t Oscillator::GetSamplesForDuration(double seconds) const {
  return static_cast<int64_t>(std::floor(SampleRate.Get() * seconds));
}

Waveformer& Oscillator::GetWf(WAVEFORM wf) {
  switch (wf) {
    case SAWTOOTH: return wfSAWTOOTH;
    case SQUARE: return wfSQUARE;
    case PULSE: return wfPULSE;
    case NOISE: return wfNOISE;
    case TRIANGLE: return wfTRIANGLE;
    case CUSTOM: return wfCUSTOM;
    case BUZZER: return wfBUZZER;
    case TRISAW: return wfTRISAW;
    case ADD: return wfAdditive;
    default: return wfSINE;
  }
}

// The concrete kinds are final, so these calls are direct.
double Oscillator::Value(WAVEFORM wf, double p) {
  switch (wf) {
    case SAWTOOTH: return wfSAWTOOTH.ValueForInputSignal(p);
    case SQUARE: return wfSQUARE.ValueForInputSignal(p);
    case PULSE: return wfPULSE.ValueForInputSignal(p);
    case NOISE: return wfNOISE.ValueForInputSignal(p);
    case TRIANGLE: return wfTRIANGLE.ValueForInputSignal(p);
    case CUSTOM: return wfCUSTOM.ValueForInputSignal(p);
    case BUZZER: return wfBUZZER.ValueForInputSignal(p);
    case TRISAW: return wfTRISAW.ValueForInputSignal(p);
    case ADD: return wfAdditive.ValueForInputSignal(p);
    default: return wfSINE.ValueForInputSignal(p);
  }
}

float Oscillator::GetAmplitude() {
  const int64_t cycle = samplesPerCycle;
  int64_t n = sampleNum + 1;
  if (n >= cycle) n = 0;
  sampleNum = n;
  if (!Enabled) return 0.0f;
  double p = (cycle > 0 ? static_cast<double>(n) / static_cast<double>(cycle) * 2 * std::numbers::pi : 0.0) + phase.Get();
  if (p > (2 * std::numbers::pi)) p -= (2 * std::numbers::pi);
  const WAVEFORM wf = waveform;
  float v = static_cast<float>(Value(wf, p));
  // 999 stands for "no value"; a custom block's 999 is a sample like any other,
  // and no kind is asked more than twice.
  if (v == kNoValue && wf != CUSTOM) v = static_cast<float>(Value(wf, p));
  return v * envelope.GetAmplitude() * static_cast<float>(Volume.Get());
}

}  // namespace kestrodyn::sonterra
