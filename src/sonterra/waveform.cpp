#include "sonterra/waveform.h"

#include <cmath>

#include "sonterra/oscillator.h"
#include "utils/sine.h"

namespace kestrodyn::sonterra {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoOverPi = 0.6366197723675814;

double Saw(double z) { return -kTwoOverPi * std::atan(1.0 / std::tan(z * kPi / (2 * kPi))); }

}  // namespace

double WaveformSINE::ValueForInputSignal(double z) { return utils::Sin(z); }

double WaveformSAWTOOTH::ValueForInputSignal(double z) { return Saw(z); }

double WaveformSQUARE::ValueForInputSignal(double z) { return z < kPi ? 1.0 : -1.0; }
double WaveformSQUARE::GetPulseWidth() const { return osc_->GetPulseWidthRadians(); }

double WaveformPULSE::ValueForInputSignal(double z) { return z < osc_->GetPulseWidthRadians() ? 1.0 : -1.0; }
double WaveformPULSE::GetPulseWidth() const { return osc_->GetPulseWidthRadians(); }

double WaveformTRIANGLE::ValueForInputSignal(double z) { return kTwoOverPi * std::asin(utils::Sin(z)); }

double WaveformTRISAW::ValueForInputSignal(double z) { return (Saw(z) + kTwoOverPi * std::asin(std::sin(z))) / 2; }

double WaveformNOISE::Uniform() {
  // xorshift64*: the audio thread's own generator, no lock.
  state_ ^= state_ >> 12;
  state_ ^= state_ << 25;
  state_ ^= state_ >> 27;
  return static_cast<double>((state_ * 0x2545F4914F6CDD1Dull) >> 11) * 0x1.0p-53;
}

double WaveformNOISE::ValueForInputSignal(double) {
  if (osc_->GetFrequency() / 10000 > Uniform()) lastValue = 2 * Uniform() - 1;
  return lastValue;
}

WaveformAdditive::WaveformAdditive(Oscillator* o)
    : Waveform(o),
      harmonics_(std::make_unique<std::vector<AdditiveOperator>>(std::vector<AdditiveOperator>{
          {3, 0.33333}, {5, 0.2}, {7, 0.14286}, {9, 0.11111}, {11, 0.0909}, {13, 0.07692}, {15, 0.06667}})) {}

void WaveformAdditive::SetHarmonics(std::vector<AdditiveOperator> ops) {
  pending_.Post(std::make_unique<std::vector<AdditiveOperator>>(std::move(ops)));
}

double WaveformAdditive::ValueForInputSignal(double z) {
  pending_.Adopt(harmonics_);
  double v = utils::Sin(z);
  for (const AdditiveOperator& op : *harmonics_) v += op.Amplitude * utils::Sin(op.Harmonic * z);
  return v;
}

}  // namespace kestrodyn::sonterra
