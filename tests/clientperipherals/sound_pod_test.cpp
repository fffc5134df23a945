// The sound pod's voices, tones, speaker blocks and songs, heard through a test output.
#include <gtest/gtest.h>

#include <cmath>
#include <string_view>

#include "base/console.h"
#include "clientperipherals/pod_fixture.h"
#include "sonterra/mixer.h"
#include "sonterra/song.h"
#include "sonterra/voice.h"
#include "support/verbose.h"

namespace kestrodyn::clientperipherals {
namespace {

using sonterra::testing::Frequency;
using testing::PodTest;

// Plays a started pod through its public calls and checks the result in two ways: by the state of
// its voices and by samples pulled from the test output. Pulling frames and moving the clock are
// separate steps, so a test that depends on a timer advances the clock and then calls TimerTick or
// CheckToneLevel itself. The songs and wave clips go through the same mixer, so their expected
// levels carry the same gain factors as the tones.
TEST_F(PodTest, VoicesAfterStart) {
  auto voices = pod.GetMixer()->Voices();
  // One tone, one beep and ten buzzers make 12. The order matters, as the checks below find buzzer
  // i at index 2 + i.
  ASSERT_EQ(voices->size(), 12u);
  EXPECT_EQ((*voices)[0], pod.Tone());
  EXPECT_EQ((*voices)[1], pod.Beep());
  EXPECT_EQ(pod.Tone()->GetVolume(), 0);
  EXPECT_EQ(pod.Beep()->GetOSC(0).GetWaveform(), sonterra::SINE);
  for (int i = 0; i < 10; i++) {
    EXPECT_EQ((*voices)[static_cast<size_t>(2 + i)], pod.Buzzer(i));
    EXPECT_TRUE(pod.Buzzer(i)->CustomOnly.Get());
    EXPECT_EQ(pod.Buzzer(i)->GetVolume(), 0.5);
  }
  // The buzzers stand at volume 0.5 and are still silent, because nothing has been queued on them
  // yet.
  EXPECT_TRUE(Silent(Left(4800)));
  EXPECT_EQ(pod.BufferSize(), 384);
}

TEST_F(PodTest, MakeToneSoundsForItsDurationThenStops) {
  pod.MakeTone(933, 100);
  const std::vector<float> tone = Left(4800);
  EXPECT_NEAR(Frequency(tone, 48000), 933, 933 * 0.01);
  // The product is 0.1875. A 933 Hz period is about 51 frames, so frame 10 lies in the first,
  // positive half of the square.
  EXPECT_FLOAT_EQ(tone[10], 0.5f * 0.75f * 0.5f) << "square at volume 0.5, mixer gain and master volume";
  EXPECT_EQ(pod.Beep()->GetOSC(0).GetWaveform(), sonterra::SQUARE);
  // At 48 kHz 1 ms is 48 frames, so 96 frames leave the release behind with room to spare.
  Left(96);  // the 1 ms release
  EXPECT_TRUE(Silent(Left(4800))) << "silent after 100 ms";
  // The samples have already ended without a timer pass. The tick after the deadline is what sets
  // the voice's volume to 0.
  clock.Advance(std::chrono::milliseconds(100));
  pod.TimerTick();
  EXPECT_EQ(pod.Beep()->GetVolume(), 0);
}

TEST_F(PodTest, AnEarlierTimerLeavesALaterToneAlone) {
  pod.MakeTone(500, 50);
  // The first tone is due to end at 50 ms and the second, started at 40, at 140. The tick at 60 ms
  // is past the first deadline only and must not silence the second tone; the tick at 140 ms must.
  clock.Advance(std::chrono::milliseconds(40));
  pod.MakeTone(700, 100);
  clock.Advance(std::chrono::milliseconds(20));
  pod.TimerTick();
  EXPECT_EQ(pod.Beep()->GetVolume(), 0.5);
  clock.Advance(std::chrono::milliseconds(80));
  pod.TimerTick();
  EXPECT_EQ(pod.Beep()->GetVolume(), 0);
  pod.MakeTone(500, 10);
  pod.MakeCustomTone(300, 5);
  clock.Advance(std::chrono::milliseconds(50));
  pod.TimerTick();
  EXPECT_EQ(pod.Beep()->GetVolume(), 0.5) << "a custom tone cancels the timed one";
}

TEST_F(PodTest, SpeakerBlocksQueueAndDrop) {
  auto& wf = pod.Buzzer(3)->GetOSC(0).GetWfCUSTOM();
  const std::vector<float> block(10, 0.5f);
  std::vector<int> waiting;
  for (int i = 0; i < 5; i++) {
    pod.PassWaveBuffer(3, block, true, 48000);
    waiting.push_back(wf.Waiting());
  }
  // The fourth block finds three waiting, and the count falls to 1: the backlog is dropped and the
  // new block kept, so lag cannot build up.
  EXPECT_EQ(waiting, (std::vector<int>{1, 2, 3, 1, 2}));
  // Buzzers are numbered 0 to 9, so 10 and -1 name none. The calls only have to return.
  pod.PassWaveBuffer(10, block, false, 48000);
  pod.PassWaveBuffer(-1, block, false, 48000);
  pod.PassWaveBuffer(2, block, false, 1);
  EXPECT_EQ(pod.Buzzer(2)->GetOSC(0).GetWfCUSTOM().Waiting(), 0) << "a rate of 1 Hz is refused";
  // The two waiting blocks of ten samples fill frames 0 to 19, so frame 19 is the last that
  // sounds.
  const std::vector<float> heard = Left(30);
  EXPECT_FLOAT_EQ(heard[0], 0.5f * 0.75f * 0.5f);
  EXPECT_FLOAT_EQ(heard[19], heard[0]);
  for (int i = 0; i < 4800; i++) pod.Buzzer(3)->GetOSC(0).GetAmplitude();
  // 4800 / 48000 is 0.1 s, or 100e6 ns. The tolerance of 1 ms is 48 samples, which covers the ten
  // frames Left(30) pulled beyond the blocks.
  EXPECT_NEAR(static_cast<double>(pod.GetAudioLag(3)), 100e6, 1e6) << "4800 late samples at 48 kHz";
}

TEST_F(PodTest, ClicksAlternate) {
  auto& wf = pod.Buzzer(0)->GetOSC(0).GetWfCUSTOM();
  pod.Click(false);
  pod.Click(false);
  EXPECT_EQ(wf.Waiting(), 2);
  const std::vector<float> heard = Left(8);
  const float g = 0.75f * 0.5f;
  // Each click is four samples, and the second starts with the opposite sign. The values compare
  // exactly because 0.75, 0.5 and their product have exact float forms.
  EXPECT_EQ(heard, (std::vector<float>{g, -g, g, -g, -g, g, -g, g}));
}

TEST_F(PodTest, ClickToneLevelByTime) {
  pod.ClickFreq(500);
  EXPECT_EQ(pod.Tone()->GetOSC(0).GetFrequency(), 500);
  EXPECT_EQ(pod.Tone()->GetVolume(), 0.5);
  // The level drops at 300 ms after a click but still stands at 100 ms, so the limit is held only
  // to somewhere between the two.
  clock.Advance(std::chrono::milliseconds(300));
  pod.CheckToneLevel();
  EXPECT_EQ(pod.Tone()->GetVolume(), 0);
  pod.ClickFreq(500);
  clock.Advance(std::chrono::milliseconds(100));
  pod.CheckToneLevel();
  EXPECT_EQ(pod.Tone()->GetVolume(), 0.5);
}

TEST_F(PodTest, SelectChannelSetsActiveFlags) {
  pod.SelectChannel(4);
  for (int i = 0; i < 10; i++) EXPECT_EQ(pod.Buzzer(i)->Active.Get(), i == 4);
  EXPECT_TRUE(pod.Tone()->Active.Get());
  pod.SetBlockingMode(4, true);
  EXPECT_TRUE(pod.Buzzer(4)->GetOSC(0).GetWfCUSTOM().IsBlocking());
  const kestrodyn::testing::Verbose verbose;
  ConsoleCapture capture;
  // The buffer grows from the starting 384 by 64 to 448. The Verbose guard must still be in scope
  // here for the line to be expected.
  pod.Starved();
  EXPECT_EQ(capture.Output(), "* Growing audio buffer to 448 because openal says so...\n");
}

TEST_F(PodTest, NoteStreamsOnTheToneVoice) {
  pod.PlayNotes("T120 L5 C4 D E");
  // The three windows start at frames 2, 24002 and 48002. At T120 L5 a note lasts half a second,
  // 24000 frames, so each window falls on one note.
  Left(2);
  for (double want : {261.6, 293.7, 329.6}) EXPECT_NEAR(Frequency(Left(24000), 48000), want, want * 0.01);
}

// A slot's instrument text may hold any number: what reaches the output is a number all the same.
TEST_F(PodTest, AnyInstrumentVolumeGivesNumbersToTheOutput) {
  for (const char* inst : {"WAVE=SINE:VOLUME=1e39", "WAVE=SINE:VOLUME=nan", "WAVE=SQUARE:VOLUME=-inf;WAVE=SINE",
                           "WAVE=SINE:VOLUME=1e300:LOPASS=1000"}) {
    SCOPED_TRACE(inst);
    pod.ToneInit();
    std::vector<memory::WordCell> words(2 + std::string_view(inst).size());
    // Word 0 is the request code, word 1 the text length and the rest one character per word. The
    // first text has 21 characters, so 23 words are made and word 1 holds 21.
    memory::Store(words[0], 1);
    memory::Store(words[1], words.size() - 2);
    for (size_t i = 0; inst[i]; i++) memory::Store(words[2 + i], static_cast<uint8_t>(inst[i]));
    pod.Command(memory::WordView(words));
    pod.PlayNotes("T120 L5 C4");
    for (const float s : out->Pull(4800)) ASSERT_TRUE(std::isfinite(s));
  }
}

TEST_F(PodTest, SongsAreMixedIntoTheOutput) {
  // A returned error tests true, so false here means the song was accepted.
  ASSERT_FALSE(pod.LoadSong("INSTRUMENT sq WAVE=SQUARE\nSPEED 100\nTRACK t INSTRUMENT=sq LENGTH=1 LOOP=1\nA4\n"
                            "PATTERN p t\nSONG p\n"));
  ASSERT_TRUE(pod.GetSong());
  const std::vector<float> heard = Left(4800);
  EXPECT_NEAR(Frequency(heard, 48000), 440, 5);
  pod.StopSong();
  EXPECT_TRUE(Silent(Left(480)));
  EXPECT_EQ(pod.LoadSong("TRACK t\n").Text(), "TRACK t: nothing follows the name");
  EXPECT_TRUE(pod.LoadSong("TRACK t LENGTH=0\n").Text() == "Missing SONG directive?");
}

TEST_F(PodTest, WavClipsPlayTheirFirstChannel) {
  std::vector<uint8_t> w = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                            1,   0,   2,   0,   0x80, 0xBB, 0, 0, 0, 0, 0, 0, 2, 0, 8, 0,
                            'd', 'a', 't', 'a', 4, 0, 0, 0, 192, 0, 192, 0};
  pod.LoadWAVE(5, w);
  EXPECT_EQ(pod.Buzzer(5)->GetOSC(0).GetWfCUSTOM().Waiting(), 1);
  // Taking one channel of the data gives 192 twice. An 8-bit sample is centred on 128, so 192
  // becomes 64 / 128 = 0.5, and the zeros of the other channel must not be heard.
  const std::vector<float> heard = Left(2);
  EXPECT_FLOAT_EQ(heard[0], 0.5f * 0.75f * 0.5f);
  EXPECT_FLOAT_EQ(heard[1], 0.5f * 0.75f * 0.5f);
  pod.LoadWAVE(5, std::vector<uint8_t>{1, 2, 3});
  EXPECT_EQ(pod.Buzzer(5)->GetOSC(0).GetWfCUSTOM().Waiting(), 0);
}

}  // namespace
}  // namespace kestrodyn::clientperipherals
