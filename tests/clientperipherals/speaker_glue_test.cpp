// The sound poller over slot memory, the speaker's hand-over, and a 6502 loop heard through the output.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/console.h"
#include "clientperipherals/pod_fixture.h"
#include "clientperipherals/speaker_glue.h"
#include "core/hardware/apple_speaker.h"
#include "core/hardware/slot_sound_output.h"
#include "core/memory/memory_map.h"
#include "hardware/test_host.h"
#include "sonterra/mixer.h"
#include "sonterra/song.h"
#include "sonterra/voice.h"

namespace kestrodyn::clientperipherals {
namespace {

namespace cell = memory::cell;

// Lets the poller work on slot memory and checks what reaches the pod. Most tests start it without
// a task and call PollOnce by hand, so each pass happens at a known point: a request is written to
// a slot's mailbox or tone cells, one pass takes it, and the cell reads 0 afterwards. Sample
// blocks skip the mailbox and go straight to WaveMonkey. The last test joins the whole path, from
// a 6502 program toggling the speaker to the frames pulled from the output.
class GlueTest : public testing::PodTest {
 protected:
  GlueTest() : mm(memory::NewMemoryMap()), glue(mm.get(), &pod, &selected, &clock) { glue.Start(false); }
  int64_t Base(int slot) const { return memory::MemoryMap::MEMBASE(slot); }
  void Request(int slot, uint64_t code, const std::string& text) {
    const int64_t b = Base(slot) + cell::SoundMailbox;
    mm->W(b + 1, text.size());
    for (size_t i = 0; i < text.size(); i++) mm->W(b + 2 + static_cast<int64_t>(i), static_cast<unsigned char>(text[i]));
    // The code is written last because a nonzero code is what marks a request; the length and text
    // must be in place by then.
    mm->W(b, code);
  }
  // Takes the length apart from the arguments, so a test can announce more words than it writes.
  void Request(int slot, uint64_t code, std::vector<uint64_t> args, uint64_t n) {
    const int64_t b = Base(slot) + cell::SoundMailbox;
    mm->W(b + 1, n);
    for (size_t i = 0; i < args.size(); i++) mm->W(b + 2 + static_cast<int64_t>(i), args[i]);
    mm->W(b, code);
  }
  uint64_t RequestWord(int slot) { return mm->R(Base(slot) + cell::SoundMailbox); }

  // Declared before glue, which keeps a raw pointer to it: members are destroyed in reverse order,
  // so the map outlives the poller.
  std::unique_ptr<memory::MemoryMap> mm;
  SpeakerGlue glue;
};

TEST_F(GlueTest, MailboxRequests) {
  // Slot 2 asks while slot 0 is selected, and the pod's one tone voice answers: requests are not
  // limited to the selected slot.
  Request(2, 1, "WAVE=TRIANGLE");
  glue.PollOnce();
  EXPECT_EQ(RequestWord(2), 0u);
  EXPECT_EQ(pod.Tone()->GetOSC(0).GetWaveform(), sonterra::TRIANGLE);
  EXPECT_EQ(pod.Tone()->GetVolume(), 0) << "an instrument alone makes nothing audible";

  Request(2, 2, "T120 L5 C4");
  glue.PollOnce();
  EXPECT_EQ(pod.Tone()->GetVolume(), 0.5);
  // The text splits into three tokens, T120, L5 and C4, all still queued since no frame has been
  // pulled.
  EXPECT_EQ(pod.Tone()->QueuedTokens(), 3u);

  Request(0, 3, "SPEED 10\nTRACK t LENGTH=1\nC4\nPATTERN p t\nSONG p\n");
  glue.PollOnce();
  ASSERT_TRUE(pod.GetSong());
  EXPECT_TRUE(pod.GetSong()->IsPlaying());
  // Request 5 halts the song but keeps it loaded, which is why request 6 can set it playing again.
  // Request 4 drops it altogether.
  Request(0, 5, std::vector<uint64_t>{}, 0);
  glue.PollOnce();
  EXPECT_FALSE(pod.GetSong()->IsPlaying());
  Request(0, 6, std::vector<uint64_t>{}, 0);
  glue.PollOnce();
  EXPECT_TRUE(pod.GetSong()->IsPlaying());
  Request(0, 4, std::vector<uint64_t>{}, 0);
  glue.PollOnce();
  EXPECT_FALSE(pod.GetSong()) << "request 4 forgets the song";

  // The arguments are pitch and duration, in that order.
  Request(7, 7, {880, 20}, 2);
  glue.PollOnce();
  EXPECT_EQ(pod.Beep()->GetOSC(0).GetFrequency(), 880);
  EXPECT_EQ(pod.Beep()->GetVolume(), 0.5);

  Request(7, 9, std::vector<uint64_t>{}, 0);
  glue.PollOnce();
  EXPECT_EQ(RequestWord(7), 0u);
}

TEST_F(GlueTest, MalformedRequestsAreRefusedAndThePollerGoesOn) {
  ConsoleCapture capture;
  Request(1, 7, {123}, 1);  // a pitch without a duration
  // Only one argument word is written, while the length claims far more than a slot holds. The
  // length has to be checked before anything is read by it.
  Request(9, 2, {'C'}, 0xFFFFFFFFFFull);  // runs past the slot's area
  Request(3, 3, "TRACK t LENGTH=2\nC4\nSONG\n");
  // Arguments start two words after the mailbox's first, which leaves kSlotWords - SoundMailbox -
  // 2 of them in the slot. This length is one more, the smallest that runs over.
  Request(4, 7, {}, memory::kSlotWords - cell::SoundMailbox - 1);
  glue.PollOnce();
  // A refused request is cleared too; left in place it would be met again on each pass.
  for (int slot : {1, 9, 3, 4}) EXPECT_EQ(RequestWord(slot), 0u) << slot;
  EXPECT_NE(pod.Beep()->GetOSC(0).GetFrequency(), 123);
  EXPECT_EQ(pod.Tone()->GetVolume(), 0);
  EXPECT_FALSE(pod.GetSong());
  EXPECT_NE(capture.Output().find("Invalid tracklength for t expected 2 got 1"), std::string::npos);
  Request(1, 7, {600, 5}, 2);
  glue.PollOnce();
  EXPECT_EQ(pod.Beep()->GetOSC(0).GetFrequency(), 600) << "the poller is alive";
}

TEST_F(GlueTest, ToneCells) {
  const int64_t tone = Base(0) + cell::SpeakerTone;
  auto oldTone = pod.Tone(), oldBeep = pod.Beep();
  // The duration goes in before the pitch, since the pitch cell is the one that sets off the
  // request.
  mm->W(tone + 1, 55);
  mm->W(tone, SpeakerGlue::kPitchReinit);
  // Waits in the mailbox during the same pass, to show that a reinit ends the pass for this slot
  // before its mailbox is looked at.
  Request(0, 9, "");
  glue.PollOnce();
  EXPECT_EQ(mm->R(tone), 0u);
  EXPECT_EQ(mm->R(tone + 1), 55u) << "the duration cell keeps its value";
  EXPECT_NE(pod.Tone(), oldTone);
  EXPECT_NE(pod.Beep(), oldBeep);
  auto voices = pod.GetMixer()->Voices();
  ASSERT_EQ(voices->size(), 12u);
  // The old tone and beep have left the mixer and the new ones are added at the end, so the
  // buzzers now sit at 0 to 9. Code that finds voices by their index at start would pick the wrong
  // ones after a reinit.
  EXPECT_EQ((*voices)[10], pod.Tone());
  EXPECT_EQ((*voices)[11], pod.Beep());
  EXPECT_EQ(pod.Tone()->GetVolume(), 0);
  EXPECT_NE(RequestWord(0), 0u) << "the mailbox waits for a later pass";
  glue.PollOnce();
  EXPECT_EQ(RequestWord(0), 0u);

  mm->W(tone + 1, 100);
  mm->W(tone, 933);
  glue.PollOnce();
  EXPECT_EQ(mm->R(tone), 0u);
  EXPECT_NEAR(sonterra::testing::Frequency(Left(4800), 48000), 933, 9.33);
}

TEST_F(GlueTest, WaveMonkeyDecodesAndRoutes) {
  // Bits 1,1,0,0,1,1,1,0,1 from bit 31 down.
  const uint64_t word = 0b110011101ull << 23;
  selected = 2;
  // The first word is the bit count, 9, and the bits follow from bit 31 down. The upper half of
  // the 64-bit word is filled with ones to show that it is ignored.
  glue.WaveMonkey(2, {9, word | 0xFFFFFFFF00000000ull}, 48000, true);
  const std::vector<float> heard = Left(3);
  const float g = 0.75f * 0.5f;
  EXPECT_EQ(heard, (std::vector<float>{0.5f * g, 0, 0.75f * g}));
  {
    ConsoleCapture capture;
    // Slot 4 is not the selected one, so its bit stream is not queued on its buzzer, unlike the
    // plain block below.
    glue.WaveMonkey(4, {9, word}, 48000, true);
    EXPECT_EQ(capture.Output(), "") << "a diagnostic for -verbose only";
    EXPECT_EQ(pod.Buzzer(4)->GetOSC(0).GetWfCUSTOM().Waiting(), 0);
  }
  glue.WaveMonkey(4, {std::bit_cast<uint32_t>(0.25f)}, 48000, false);
  EXPECT_EQ(pod.Buzzer(4)->GetOSC(0).GetWfCUSTOM().Waiting(), 1) << "a plain block plays on its own slot";
  // No bits, no words at all, and a count of 1000 with no data behind it. The count must be held
  // to the words that are there.
  glue.WaveMonkey(2, {0}, 48000, true);
  glue.WaveMonkey(2, {}, 48000, true);
  glue.WaveMonkey(2, {1000}, 48000, true);
  EXPECT_EQ(pod.Buzzer(2)->GetOSC(0).GetWfCUSTOM().Waiting(), 0) << "no samples from empty bit streams";
  // The setting is global, so it is put back right after the call to leave later tests alone.
  settings::AudioPacketReverse[1] = true;
  glue.WaveMonkey(1, {std::bit_cast<uint32_t>(0.1f), std::bit_cast<uint32_t>(0.2f), std::bit_cast<uint32_t>(0.3f)},
                  48000, false);
  settings::AudioPacketReverse[1] = false;
  auto& o = pod.Buzzer(1)->GetOSC(0);
  // Read straight from the oscillator, the samples carry no mixer gain.
  EXPECT_FLOAT_EQ(o.GetAmplitude(), 0.3f);
  EXPECT_FLOAT_EQ(o.GetAmplitude(), 0.2f);
  EXPECT_FLOAT_EQ(o.GetAmplitude(), 0.1f);
  // A block whose rate and length came from memory: refused or cut, never huge.
  glue.WaveMonkey(5, std::vector<uint64_t>(220500, std::bit_cast<uint32_t>(0.5f)), 1, false);
  EXPECT_EQ(pod.Buzzer(5)->GetOSC(0).GetWfCUSTOM().Waiting(), 0);
  // At 1000 Hz the block would last 220.5 s. It is cut to one second, 1000 samples, which fill
  // 48000 output samples.
  glue.WaveMonkey(5, std::vector<uint64_t>(220500, std::bit_cast<uint32_t>(0.5f)), 1000, false);
  const std::vector<float> five = [&] {
    std::vector<float> s;
    // One sample more than a second, so that the read past the end lets IsPlaying turn false.
    for (int i = 0; i < 48001; i++) s.push_back(pod.Buzzer(5)->GetOSC(0).GetAmplitude());
    return s;
  }();
  EXPECT_FLOAT_EQ(five[47999], 0.5f) << "one second of the block";
  EXPECT_FALSE(pod.Buzzer(5)->GetOSC(0).GetWfCUSTOM().IsPlaying());
}

// A 6502 loop on a slot built from the machine profile, heard through the pod.
class SlotSound : public hardware::testing::SlotTest {
 protected:
  sonterra::testing::StepClock clock{sonterra::testing::StepClock::kIn2023};
  std::atomic<int> selected{0};
  std::shared_ptr<driver::TestOutput> out = std::make_shared<driver::TestOutput>(48000, 2);
  SoundPod pod{&clock, false};
  hardware::SlotSoundOutput sound{mm.get(), 0, &clock};
  std::unique_ptr<SpeakerGlue> glue;
};

TEST_F(SlotSound, AKilohertzLoopReachesTheOutputAsASquare) {
  pod.StartAudio(&selected, out);
  glue = std::make_unique<SpeakerGlue>(mm.get(), &pod, &selected, &clock);
  glue->Start(false);
  hardware::AppleSpeaker& speaker = *host.Chip().speaker;
  // The speaker and its sbs each hold an e of their own, so both are pointed at the fixture's
  // output.
  speaker.e = &sound;
  speaker.sbs->e = &sound;
  // LDA $C030, then 101 rounds of DEX/BNE and a JMP: 513 cycles a half-period.
  const std::vector<uint64_t> code = {0xAD, 0x30, 0xC0, 0xA2, 101, 0xCA, 0xD0, 0xFD, 0x4C, 0x00, 0x08};
  for (size_t i = 0; i < code.size(); i++) host.SetWord(0x800 + static_cast<int>(i), code[i]);
  mos6502::Core6502& cpu = host.GetCPU();
  cpu.PC = 0x800;
  cpu.Halted = false;
  // The loop below ends when a block waits here, or after 1023000 cycles if none comes.
  auto& wf = pod.Buzzer(0)->GetOSC(0).GetWfCUSTOM();
  while (wf.Waiting() == 0 && cpu.GlobalCycles < 1023000) cpu.FetchExecute();
  ASSERT_EQ(wf.Waiting(), 1) << "a full speaker block reached the slot's buzzer";
  const int64_t blockCycles = cpu.GlobalCycles;
  // 4096 samples at 22050 a second take about 190031 cycles at 1023000 a second; 1000 more are
  // allowed.
  EXPECT_LE(blockCycles, int64_t{1023000} * 4096 / 22050 + 1000) << "one speaker block";
  std::vector<float> heard;
  // Eight pulls give 8192 frames, about 171 ms. The block lasts about 186 ms, so the output is
  // measured before it runs out.
  for (int i = 0; i < 8; i++) {
    const std::vector<float> b = out->Pull(1024);
    for (size_t k = 0; k < b.size(); k += 2) heard.push_back(b[k]);
  }
  size_t first = 0;
  while (first < heard.size() && heard[first] == 0) first++;
  EXPECT_LT(first, 480u) << "the first sound comes within 10 ms of the block";
  float peak = 0;
  for (float x : heard) peak = std::max(peak, x);
  ASSERT_GT(peak, 0);
  std::vector<size_t> rises;
  for (size_t i = 1; i < 8000; i++)
    if (heard[i - 1] < peak / 2 && heard[i] >= peak / 2) rises.push_back(i);
  ASSERT_GT(rises.size(), 100u);
  // n rises enclose n - 1 periods; averaging over all of them evens out edges that fall between
  // frames.
  const double period = static_cast<double>(rises.back() - rises.front()) / static_cast<double>(rises.size() - 1);
  // Two half-periods are 1026 cycles, and 1023000 / 1026 is about 997 Hz, inside the tolerance of
  // 10.
  EXPECT_NEAR(48000 / period, 1000, 10) << "a 1 kHz square";
  glue->Stop();
}

}  // namespace
}  // namespace kestrodyn::clientperipherals
