// Oscillators, their waveforms and the custom waveform's queue.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "base/panic.h"
#include "sonterra/oscillator.h"
#include "sonterra/sound_test_support.h"
#include "utils/sine.h"

namespace kestrodyn::sonterra {
namespace {

// Checks that an oscillator turns a sample counter into a phase and the phase into a waveform
// value, and that it is silent before it gets a volume and a trigger. Sounding supplies both; the
// tests then set the counter or phase and compare pulled samples with values worked out by hand.
// The Custom tests instead queue blocks of samples through a reference into the oscillator and
// watch pulls consume them, on a step clock so that a full queue costs no real waiting.
constexpr double kPi = 3.141592653589793;

Oscillator& Sounding(Oscillator& o) {
  o.SetVolume(1);
  o.Trigger();
  return o;
}

TEST(Oscillator, SilentUntilVolumeAndTriggerThenSineOfEachSample) {
  Oscillator o(SINE, 440, 48000, true);
  EXPECT_EQ(o.GetSamplesPerCycle(), 109);
  EXPECT_EQ(o.GetAmplitude(), 0.0f);
  o.SetSampleNum(0);
  Sounding(o);
  // The counter moves on before the value is computed, so after SetSampleNum(0) the first pull is
  // sample 1. 48000 / 440 = 109.09 gives a cycle of 109 samples, and sample 109 is phase 0 again.
  for (int n = 1; n < 300; n++)
    ASSERT_FLOAT_EQ(o.GetAmplitude(), static_cast<float>(utils::Sin((n % 109) / 109.0 * 2 * kPi))) << n;
}

TEST(Oscillator, WaveformShapes) {
  Oscillator sq(SQUARE, 440, 48000, true);
  Sounding(sq).SetSampleNum(-1);
  // Starting from -1, the first pull lands on sample 0. Sample 54 lies at 54/109 of a cycle, just
  // under half, so 55 samples are high and 54 low.
  for (int n = 0; n < 109; n++) ASSERT_EQ(sq.GetAmplitude(), n <= 54 ? 1.0f : -1.0f) << n;

  Oscillator pulse(PULSE, 440, 48000, true);
  Sounding(pulse).SetSampleNum(-1);
  pulse.SetPulseWidth(kPi);
  for (int n = 0; n < 109; n++) ASSERT_EQ(pulse.GetAmplitude(), n <= 54 ? 1.0f : -1.0f) << n;
  pulse.SetPulseWidth(0);
  for (int n = 0; n < 109; n++) ASSERT_EQ(pulse.GetAmplitude(), -1.0f);

  EXPECT_EQ(sq.GetWf(SAWTOOTH).ValueForInputSignal(0), -1.0);
  EXPECT_EQ(sq.GetWf(TRISAW).ValueForInputSignal(0), -0.5);
  EXPECT_NEAR(sq.GetWf(SAWTOOTH).ValueForInputSignal(kPi), 0.0, 1e-9);
  EXPECT_NEAR(sq.GetWf(TRIANGLE).ValueForInputSignal(kPi / 2), 1.0, 1e-6);
  // At a quarter cycle the odd harmonics 1, 3, 5 up to 15 stand at +1 and -1 in turn, which leaves
  // the alternating sum of 1/n.
  EXPECT_NEAR(sq.GetWf(ADD).ValueForInputSignal(kPi / 2),
              1 - 0.33333 + 0.2 - 0.14286 + 0.11111 - 0.0909 + 0.07692 - 0.06667, 1e-3);
}

TEST(Oscillator, NoiseRedrawsByFrequency) {
  Oscillator fast(NOISE, 20000, 48000, true);
  Sounding(fast);
  float last = fast.GetAmplitude();
  int changes = 0;
  for (int i = 0; i < 1000; i++) {
    const float v = fast.GetAmplitude();
    changes += v != last;
    last = v;
    ASSERT_TRUE(v >= -1 && v < 1);
  }
  EXPECT_GT(changes, 990);
  Oscillator still(NOISE, 0, 48000, true);
  Sounding(still);
  for (int i = 0; i < 1000; i++) ASSERT_EQ(still.GetAmplitude(), 0.0f);
}

TEST(Oscillator, DegenerateFrequenciesGiveTheValueAtThePhase) {
  // The first three have no usable cycle and the last three at most one sample per cycle (48000 /
  // 48000 = 1), so the counter stays at 0 and the phase of 4.0, past pi, gives the low half.
  for (double f : {0.0, -440.0, std::numeric_limits<double>::quiet_NaN(), 48000.0, 1e12,
                   std::numeric_limits<double>::infinity()}) {
    Oscillator o(SQUARE, f, 48000, true);
    Sounding(o).SetPhase(4.0);
    for (int i = 0; i < 1000; i++) ASSERT_EQ(o.GetAmplitude(), -1.0f) << f;
    EXPECT_EQ(o.GetSampleNum(), 0);
  }
}

TEST(Oscillator, DisabledYieldsZeroButCounts) {
  Oscillator o(SQUARE, 440, 48000, false);
  Sounding(o);
  for (int i = 0; i < 5; i++) EXPECT_EQ(o.GetAmplitude(), 0.0f);
  EXPECT_EQ(o.GetSampleNum(), 5);
  EXPECT_THROW(o.SetWaveform(10), Panic);
}

TEST(Resample, SampleAndHold) {
  const std::vector<float> in = {1, 2, 3, 4};
  EXPECT_EQ(resampleIfNeeded(in, 24000, 48000), (std::vector<float>{1, 1, 2, 2, 3, 3, 4, 4}));
  EXPECT_EQ(resampleIfNeeded(in, 48000, 24000), (std::vector<float>{1, 3}));
  EXPECT_EQ(resampleIfNeeded(in, 48000, 48000), in);
  EXPECT_EQ(resampleIfNeeded(in, 0, 48000), in);
  // At 48 times the rate this would become 10584000 values, above the cap of 4194304.
  const std::vector<float> big(220500, 0.5f);
  EXPECT_EQ(resampleIfNeeded(big, 1000, 48000).size(), size_t{1} << 22) << "a block's length is capped";
}

// Member order matters: the oscillator is given the clock's address and wf refers into the
// oscillator, so each must be declared after what it uses.
class Custom : public ::testing::Test {
 protected:
  testing::StepClock clock{testing::StepClock::kIn2023};
  Oscillator o{CUSTOM, 440, 48000, true, &clock};
  WaveformCUSTOM& wf = o.GetWfCUSTOM();
  void SetUp() override { Sounding(o); }
};

TEST_F(Custom, BlocksPlayBackToBackThenHold) {
  ASSERT_TRUE(wf.Stimulate(std::vector<float>{0.1f, 0.2f}, false, false, 48000));
  ASSERT_TRUE(wf.Stimulate(std::vector<float>{0.3f}, false, false, 48000));
  EXPECT_EQ(wf.Waiting(), 2);
  EXPECT_FLOAT_EQ(o.GetAmplitude(), 0.1f);
  EXPECT_FLOAT_EQ(o.GetAmplitude(), 0.2f);
  EXPECT_FLOAT_EQ(o.GetAmplitude(), 0.3f);
  // The end shows only when a pull finds nothing left: the third value still counts as playing,
  // and the fourth pull is the first late one.
  EXPECT_TRUE(wf.IsPlaying());
  EXPECT_FLOAT_EQ(o.GetAmplitude(), 0.3f) << "the last value holds";
  EXPECT_FALSE(wf.IsPlaying());
  EXPECT_EQ(wf.GetLateSamples(), 1);
  o.GetAmplitude();
  EXPECT_EQ(wf.GetLateSamples(), 2);
}

TEST_F(Custom, NineNineNineIsASample) {
  ASSERT_TRUE(wf.Stimulate(std::vector<float>(500, 999.0f), false, false, 48000));
  for (int i = 0; i < 500; i++) ASSERT_EQ(o.GetAmplitude(), 999.0f);
  EXPECT_EQ(o.GetAmplitude(), 999.0f);
  EXPECT_FALSE(wf.IsPlaying()) << "the block ended; nothing asked again without end";
}

TEST_F(Custom, FullQueueWaitsAtMost100msThenDrops) {
  for (int i = 0; i < 100; i++) ASSERT_TRUE(wf.Stimulate(std::vector<float>{0.5f}, false, false, 48000));
  const int64_t before = clock.now;
  // The clock moves only when slept on, so its advance in nanoseconds is exactly how long this
  // call waited.
  EXPECT_FALSE(wf.Stimulate(std::vector<float>{0.5f}, false, false, 48000));
  EXPECT_GE(clock.now - before, 100'000'000);
  EXPECT_LE(clock.now - before, 102'000'000);
  EXPECT_EQ(wf.Waiting(), 100);
  wf.Drop();
  EXPECT_EQ(wf.Waiting(), 0);
}

TEST_F(Custom, RatesFromMemoryAreChecked) {
  for (int rate : {0, 1, 999, 192001, -48000}) EXPECT_FALSE(wf.Stimulate(std::vector<float>{1, 2}, false, false, rate));
  EXPECT_EQ(wf.Waiting(), 0);
  ASSERT_TRUE(wf.Stimulate(std::vector<float>{0.25f, 0.5f}, false, false, 24000));
  for (float want : {0.25f, 0.25f, 0.5f, 0.5f}) EXPECT_FLOAT_EQ(o.GetAmplitude(), want);
}

}  // namespace
}  // namespace kestrodyn::sonterra

namespace kestrodyn::sonterra {
namespace {

TEST(Waveforms, TablesMatchTheirFormulas) {
  Oscillator o(SINE, 440, 48000, true);
  // The range takes in negative phases and more than nine cycles, so inputs outside a single cycle
  // are compared too.
  for (double z = -20; z < 40; z += 0.0137) {
    ASSERT_EQ(o.GetWf(SINE).ValueForInputSignal(z), utils::Sin(z)) << z;
    ASSERT_EQ(o.GetWf(TRIANGLE).ValueForInputSignal(z), 0.6366197723675814 * std::asin(utils::Sin(z))) << z;
    ASSERT_NEAR(o.GetWf(SAWTOOTH).ValueForInputSignal(z),
                -0.6366197723675814 * std::atan(1.0 / std::tan(z * kPi / (2 * kPi))), 1e-9)
        << z;
  }
}

}  // namespace
}  // namespace kestrodyn::sonterra
