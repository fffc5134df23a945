// The outputs: zeros until a source is set, the clock output's pace, PortAudio without a device.
#include <gtest/gtest.h>

#include "base/console.h"
#include "sonterra/driver/output.h"
#include "sonterra/instrument.h"
#include "sonterra/mixer.h"
#include "sonterra/sound_test_support.h"
#include "sonterra/voice.h"
#include "support/wait_until.h"

namespace kestrodyn::driver {
namespace {

// At frequency 0 the square wave stays at one level, so each mixed sample has the same value and
// one number checks a whole block.
std::unique_ptr<sonterra::Mixer> OneVoiceMixer() {
  auto m = std::make_unique<sonterra::Mixer>();
  auto v = sonterra::NewVoice(48000, sonterra::SQUARE, 1);
  sonterra::NewInstrument("WAVE=SQUARE").Apply(*v);
  v->SetFrequency(0);
  m->AddVoice(v);
  return m;
}

TEST(TestOutput, ZerosUntilASourceThenMixedFrames) {
  TestOutput out(48000, 2);
  for (float x : out.Pull(64)) ASSERT_EQ(x, 0.0f);
  auto m = OneVoiceMixer();
  out.SetPullSource(m.get());
  // Pull counts frames, so 64 frames of two channels make 128 floats.
  const std::vector<float> b = out.Pull(64);
  ASSERT_EQ(b.size(), 128u);
  for (float x : b) ASSERT_FLOAT_EQ(x, 0.375f);
  // The output holds a plain pointer, and m, declared after out, is destroyed first. Clearing the
  // source keeps out from pointing at a dead mixer.
  out.SetPullSource(nullptr);
}

TEST(ClockOutput, PullsAtTheRateByTheClock) {
  sonterra::testing::StepClock clock{sonterra::testing::StepClock::kIn2023};
  ClockOutput out(48000, 2, &clock);
  // No time has passed on the clock yet, so no frames are due.
  out.PullDue();
  EXPECT_EQ(out.FramesPulled(), 0);
  clock.Advance(std::chrono::milliseconds(100));
  out.PullDue();
  // 100 ms at 48000 Hz are 4800 frames. Whole blocks are pulled, so the integer division rounds
  // down to the last full one.
  EXPECT_EQ(out.FramesPulled(), 4800 / ClockOutput::kBlockFrames * ClockOutput::kBlockFrames);
  clock.Advance(std::chrono::seconds(5));
  out.PullDue();
  EXPECT_GE(out.FramesPulled(), 5 * 48000 + 4800 - 2 * ClockOutput::kBlockFrames) << "a long stall is skipped";
}

TEST(ClockOutput, TaskStartsAndStops) {
  sonterra::testing::StepClock clock{sonterra::testing::StepClock::kIn2023};
  // Declared before out, so the mixer outlives the output that pulls from it.
  auto m = OneVoiceMixer();
  ClockOutput out(48000, 2, &clock);
  out.SetPullSource(m.get());
  out.Start();
  out.Start();
  kestrodyn::testing::WaitUntil([&] { return out.FramesPulled() >= 48000; });
  out.Stop();
  EXPECT_GE(out.FramesPulled(), 48000) << "the task sleeps on the clock, which moves by its sleeps";
  // Read after Stop has returned: the task must have ended by then, or the count could still move.
  // The second Stop must change nothing.
  const int64_t n = out.FramesPulled();
  out.Stop();
  EXPECT_EQ(out.FramesPulled(), n);
}

TEST(PortAudio, NoDeviceIsAnErrorNotAFault) {
  ConsoleCapture capture;
  auto out = Get(48000, 2);
  // With a real device the call succeeds, so the output is stopped and the test skipped.
  if (out.Ok()) {
    (*out)->Stop();
    GTEST_SKIP() << "this machine has a sound device";
  }
  EXPECT_FALSE(out.Err().Text().empty());
  EXPECT_EQ(capture.Output(), "") << "the caller prints the one line";
  Terminate();
}

}  // namespace
}  // namespace kestrodyn::driver
