// The RC low-pass and high-pass filters applied to a voice's samples, their inputs remembered and outputs clamped.
#include "sonterra/filter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kestrodyn::sonterra {

namespace {

float Clamp1(float v) {
  if (std::isnan(v)) return 0.0f;
  return std::clamp(v, -1.0f, 1.0f);
}

}  // namespace

bool LowPassFilter::Remember(float in) {
  if (count_ < kWindow) {
    memory_[static_cast<size_t>(count_)] = in;
    memory_[static_cast<size_t>(count_ + kWindow)] = in;
    return ++count_ == kWindow;
  }
  memory_[static_cast<size_t>(start_)] = in;
  memory_[static_cast<size_t>(start_ + kWindow)] = in;
  start_ = start_ + 1 == kWindow ? 0 : start_ + 1;
  return true;
}

float LowPassFilter::Apply(float in) {
  if (!Remember(in)) return in;
  const float rc = 1.0f / (CutOff * 2.0f * std::numbers::pi_v<float>);
  const float dt = 1.0f / SampleRate;
  const float alpha = dt / (rc + dt);
  const float* x = Window();
  float y = x[0];
  for (int i = 1; i < kWindow; i++) y = y + alpha * (x[i] - y);
  return Clamp1(y);
}

float HighPassFilter::Apply(float in) {
  if (!Remember(in)) return in;
  const float rc = 1.0f / (CutOff * 2.0f * std::numbers::pi_v<float>);
  const float dt = 1.0f / SampleRate;
  // A cut-off of 0 makes rc infinite: the stage then passes differences whole.
  const float alpha = std::isinf(rc) ? 1.0f : rc / (rc + dt);
  const float* x = Window();
  float y = x[0];
  for (int i = 1; i < kWindow; i++) y = alpha * y + alpha * (x[i] - x[i - 1]);
  return Clamp1(y);
}

}  // namespace kestrodyn::sonterra
