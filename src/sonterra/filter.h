// The voice's filter stages: first-order RC low-pass and high-pass filters over the last ten inputs.
#pragma once

#include <array>
#include <memory>
#include <vector>

namespace kestrodyn::sonterra {

// One filter stage; its operation is called Apply because a C++ member may
// not share its class's name.
class Filter {
 public:
  virtual ~Filter() = default;
  virtual float Apply(float in) = 0;
};

// Every output is computed afresh from a window of the last ten inputs: the
// first nine samples pass untouched, and no output state is kept.
class LowPassFilter : public Filter {
 public:
  static constexpr int kWindow = 10;
  LowPassFilter(float cutOff, float sampleRate) : CutOff(cutOff), SampleRate(sampleRate) {}
  float Apply(float in) override;

  float CutOff;
  float SampleRate;

 protected:
  // Appends the input; false while fewer than ten are held.
  bool Remember(float in);
  // The held inputs, oldest first.
  const float* Window() const { return memory_.data() + start_; }

 private:
  // Every input is written twice, kWindow apart, so the window is always
  // one contiguous run.
  std::array<float, 2 * kWindow> memory_{};
  int count_ = 0;
  int start_ = 0;
};

class HighPassFilter final : public LowPassFilter {
 public:
  using LowPassFilter::LowPassFilter;
  float Apply(float in) override;
};

// A voice's filters, applied in order; replaced whole by every instrument.
using FilterChain = std::vector<std::unique_ptr<Filter>>;

}  // namespace kestrodyn::sonterra
