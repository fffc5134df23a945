// The waveforms' values per cycle point: sine and triangle from degree tables, saw, square, pulse, trisaw and
// noise.
#include "sonterra/waveform.h"

#include <array>
#include <cmath>
#include <numbers>

#include "sonterra/oscillator.h"
#include "utils/sine.h"

namespace kestrodyn::sonterra {

namespace {

constexpr double kTwoOverPi = 0.6366197723675814;

// -(2/pi) atan(1 / tan(z/2)), a ramp from -1 at 0 to +1 at 2 pi, repeating:
// the same values without two transcendental calls per sample.
double Saw(double z) {
  if (!(z >= 0 && z <= 2 * std::numbers::pi)) {
    if (!std::isfinite(z)) return std::nan("");
    z = std::fmod(z, 2 * std::numbers::pi);
    if (z < 0) z += 2 * std::numbers::pi;
  }
  return z / std::numbers::pi - 1;
}

// The whole-degree sine of utils::Sin and the triangle made from it, as
// tables over the same degree index, so a sample costs no libm call.
constexpr double kRadiansPerDegree = 0.0174533;
constexpr double kDegreesPerRadian = 57.2958;

struct DegreeTables {
  std::array<double, 360> sine, triangle;
  DegreeTables() {
    for (int d = 0; d < 360; d++) {
      sine[static_cast<size_t>(d)] = utils::Sin(d * kRadiansPerDegree);
      triangle[static_cast<size_t>(d)] = kTwoOverPi * std::asin(sine[static_cast<size_t>(d)]);
    }
  }
};
const DegreeTables tables;

// The index utils::Sin rounds an angle to; -1 for an angle that is no number.
int DegreeIndex(double radians) {
  double d = std::floor(radians * kDegreesPerRadian + 0.5);
  if (d >= 0 && d < 360) return static_cast<int>(d);
  if (!std::isfinite(d)) return -1;
  d = std::fmod(d, 360.0);
  if (d < 0) d += 360;
  return static_cast<int>(d) % 360;
}

double TableSin(double z) {
  const int i = DegreeIndex(z);
  return i < 0 ? std::nan("") : tables.sine[static_cast<size_t>(i)];
}

}  // namespace

double WaveformSINE::ValueForInputSignal(double z) { return TableSin(z); }

double WaveformSAWTOOTH::ValueForInputSignal(double z) { return Saw(z); }

double WaveformSQUARE::ValueForInputSignal(double z) { return z < std::numbers::pi ? 1.0 : -1.0; }
double WaveformSQUARE::GetPulseWidth() const { return osc_->GetPulseWidthRadians(); }

double WaveformPULSE::ValueForInputSignal(double z) { return z < osc_->GetPulseWidthRadians() ? 1.0 : -1.0; }
double WaveformPULSE::GetPulseWidth() const { return osc_->GetPulseWidthRadians(); }

double WaveformTRIANGLE::ValueForInputSignal(double z) {
  const int i = DegreeIndex(z);
  return i < 0 ? std::nan("") : tables.triangle[static_cast<size_t>(i)];
}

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
  double v = TableSin(z);
  for (const AdditiveOperator& op : *harmonics_) v += op.Amplitude * TableSin(op.Harmonic * z);
  return v;
}

}  // namespace kestrodyn::sonterra
