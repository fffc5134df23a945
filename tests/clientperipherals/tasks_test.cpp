// The pod and poller as tasks: the fallback output without a sound device, the timer and the poller.
#include <gtest/gtest.h>

#include <thread>

#include "base/console.h"
#include "clientperipherals/sound_pod.h"
#include "clientperipherals/speaker_glue.h"
#include "core/memory/memory_map.h"
#include "sonterra/driver/output.h"
#include "sonterra/sound_test_support.h"
#include "sonterra/voice.h"

namespace kestrodyn::clientperipherals {
namespace {

// Runs the pod's and the poller's own tasks, where the other tests make each pass by hand. The
// first test starts the pod with no output given and goes on only if it fell back to ClockOutput;
// the second runs the poller's task over a pod that has none. As results arrive from another
// thread, both tests yield in a loop with a bounded count, so a stuck task fails a check instead
// of hanging.
TEST(SoundPodTasks, NoDeviceMeansOneLineAndTheFallbackOutput) {
  sonterra::testing::StepClock clock{sonterra::testing::StepClock::kIn2023};
  std::atomic<int> selected{0};
  ConsoleCapture capture;
  SoundPod pod(&clock);
  pod.StartAudio(&selected);
  auto* fallback = dynamic_cast<driver::ClockOutput*>(pod.GetOutput());
  if (fallback == nullptr) {
    // The pod's tasks are already running here, so they are stopped before the test leaves.
    pod.StopAudio();
    GTEST_SKIP() << "this machine has a sound device";
  }
  const std::string printed = capture.Output();
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
  EXPECT_EQ(printed.rfind("No sound device (", 0), 0u) << printed;
  pod.MakeTone(440, 20);
  for (int i = 0; i < 1'000'000 && (fallback->FramesPulled() < 48000 || pod.Beep()->GetVolume() != 0); i++)
    std::this_thread::yield();
  EXPECT_GE(fallback->FramesPulled(), 48000);
  EXPECT_EQ(pod.Beep()->GetVolume(), 0) << "the pod's timer task silenced the beep";
  pod.StopAudio();
  // A second stop must do nothing, as the pod is already stopped.
  pod.StopAudio();
}

TEST(SoundPodTasks, PollerTaskAnswersTheMailbox) {
  sonterra::testing::StepClock clock{sonterra::testing::StepClock::kIn2023};
  std::atomic<int> selected{0};
  auto out = std::make_shared<driver::TestOutput>(48000, 2);
  SoundPod pod(&clock, false);
  pod.StartAudio(&selected, out);
  auto mm = memory::NewMemoryMap();
  SpeakerGlue glue(mm.get(), &pod, &selected, &clock);
  glue.Start(true);
  const int64_t b = memory::MemoryMap::MEMBASE(6) + memory::cell::SoundMailbox;
  mm->W(b + 1, 1);
  mm->W(b + 2, 'C');
  // With the poller live, the code has to be the last write, or a pass could take the request
  // before its length and text are there.
  mm->W(b, 2);
  for (int i = 0; i < 1'000'000 && mm->R(b) != 0; i++) std::this_thread::yield();
  EXPECT_EQ(mm->R(b), 0u);
  glue.Stop();
  // Read only after Stop: the zero request word shows that the request was taken, not that the
  // note has reached the voice.
  EXPECT_EQ(pod.Tone()->GetVolume(), 0.5);
}

}  // namespace
}  // namespace kestrodyn::clientperipherals
