// Envelope levels over time and the ten-sample filters.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "sonterra/envelope_generator.h"
#include "sonterra/filter.h"

namespace kestrodyn::sonterra {
namespace {

// The level read at each millisecond mark (48 samples per ms at 48 kHz).
std::vector<float> LevelsAt(EnvelopeGenerator& e, const std::vector<int>& ms) {
  // Each GetAmplitude call moves the envelope on by one sample, so pos runs on across the marks
  // and the marks must ascend. For marks 5 and 10 the loop reads samples 0 to 240, then 241 to
  // 480.
  std::vector<float> out;
  int64_t pos = 0;
  for (int m : ms) {
    const int64_t want = int64_t{m} * 48;
    float level = 0;
    for (; pos <= want; pos++) level = e.GetAmplitude();
    out.push_back(level);
  }
  return out;
}

TEST(Envelope, StagesOverTime) {
  struct Case {
    std::vector<int> adsr;
    std::vector<int> ms;
    std::vector<float> want;
  };
  // In the first row the attack ends at 10 ms, the decay at 30, the sustain at 130 and the release
  // at 180. At 20 ms half of the fall from 1 to 2/3 is done, giving 5/6, and at 155 ms half of the
  // release, giving 1/3. With no decay the sustain level is 1, and with no release the level holds
  // after the sustain time has run out.
  const Case cases[] = {
      {.adsr = {10, 20, 100, 50}, .ms = {5, 10, 20, 30, 130, 155, 180, 300},
       .want = {0.5f, 1.0f, 1.0f - 10.0f / 60, 2.0f / 3, 2.0f / 3, 1.0f / 3, 0.0f, 0.0f}},
      {.adsr = {1, 0, 1000, 1}, .ms = {0, 1, 1001, 1002, 2000}, .want = {0.0f, 1.0f, 1.0f, 0.0f, 0.0f}},
      {.adsr = {0, 0, 1000, 0}, .ms = {0, 500, 5000}, .want = {1.0f, 1.0f, 1.0f}},
      {.adsr = {0, 0, 0, 0}, .ms = {0, 1, 10000}, .want = {1.0f, 1.0f, 1.0f}},
  };
  for (const Case& c : cases) {
    EnvelopeGenerator e(48000, c.adsr[0], c.adsr[1], c.adsr[2], c.adsr[3]);
    EXPECT_EQ(e.GetAmplitude(), 0.0f) << "disabled until triggered";
    e.Trigger();
    const std::vector<float> got = LevelsAt(e, c.ms);
    for (size_t i = 0; i < got.size(); i++)
      EXPECT_NEAR(got[i], c.want[i], 2e-3) << "adsr " << c.adsr[0] << " at " << c.ms[i] << " ms";
  }
}

TEST(Envelope, DisabledClockStandsStillAndTriggerRestarts) {
  EnvelopeGenerator e(48000, 10, 0, 0, 0);
  e.Trigger();
  // 240 samples are 5 ms, half way up the attack, so the 0 after Collapse can't be just the
  // starting level.
  for (int i = 0; i < 240; i++) e.GetAmplitude();
  e.Collapse();
  EXPECT_EQ(e.GetAmplitude(), 0.0f);
  e.Trigger();
  EXPECT_EQ(e.GetAmplitude(), 0.0f) << "a trigger restarts the attack at 0";
  // An attack of 10 ms lasts 480 samples, so the second sample stands at 1/480.
  EXPECT_NEAR(e.GetAmplitude(), 1.0f / 480, 1e-6);
  const int fewer[] = {3, 4};
  e.SetEnvelope(fewer);
  EXPECT_EQ(e.GetAttack(), 3);
  EXPECT_EQ(e.GetDecay(), 4);
  EXPECT_EQ(e.GetSustain(), 0) << "values not given keep theirs";
}

TEST(Filters, WindowOfTenInputs) {
  LowPassFilter lp(1000, 48000);
  HighPassFilter hp(1000, 48000);
  LowPassFilter lp0(0, 48000);
  const float c = 0.5f;
  // The coefficient of a first-order high-pass filter, worked out here to predict its output.
  const float rc = 1.0f / (1000 * 2 * 3.1415927f), dt = 1.0f / 48000;
  const float alpha = rc / (rc + dt);
  // Until ten inputs have come in, both filters hand the input through. From then on a constant
  // input has no differences to pass, so each of the nine steps through the window just multiplies
  // by alpha.
  for (int i = 0; i < 20; i++) {
    EXPECT_NEAR(lp.Apply(c), c, 1e-6) << i;
    const float h = hp.Apply(c);
    if (i < 9)
      EXPECT_EQ(h, c);
    else
      EXPECT_NEAR(h, std::pow(alpha, 9.0f) * c, 1e-6);
    // With i = 9 the expected output is the input of i = 0, and with i = 19 that of i = 10.
    EXPECT_EQ(lp0.Apply(static_cast<float>(i) / 100), i < 9 ? static_cast<float>(i) / 100 : static_cast<float>(i - 9) / 100)
        << "cut-off 0 gives the input of nine samples before";
  }
  LowPassFilter loud(1000, 48000);
  for (int i = 0; i < 9; i++) EXPECT_EQ(loud.Apply(3.0f), 3.0f);
  EXPECT_EQ(loud.Apply(3.0f), 1.0f) << "clamped from the tenth sample on";
  // By the formula above a cut-off of 0 makes rc infinite and alpha not a number. The output must
  // stay finite and within -1 to 1 all the same.
  HighPassFilter hp0(0, 48000);
  for (int i = 0; i < 30; i++) {
    const float v = hp0.Apply(i % 2 ? 1.0f : -1.0f);
    EXPECT_TRUE(std::isfinite(v) && v >= -1 && v <= 1);
  }
}

}  // namespace
}  // namespace kestrodyn::sonterra
