// Song texts, their errors and line-by-line playback.
#include <gtest/gtest.h>

#include <string>

#include "sonterra/song.h"
#include "sonterra/voice.h"
#include "support/assert_ok.h"

namespace kestrodyn::sonterra {
namespace {

// Feeds song texts to LoadString and checks either the exact error text or the state and notes
// that follow. Once loaded, a song moves on only as PullSampleStereo is called, one frame per
// call. MakeSong gives each test a song of its own, by default at 1000 frames per second, so a
// millisecond is one frame and line boundaries can be counted by hand. The Error from LoadString
// is true on failure, hence the ASSERT_FALSE on good texts.
std::shared_ptr<Song> MakeSong(int rate = 1000) { return *NewSong("", rate); }

TEST(Song, LoadErrors) {
  struct Case {
    const char* text;
    const char* want;
  };
  // A track's note count is compared when the next directive ends it: PATTERN for bass, SPEED for
  // t. A TRACK without LENGTH expects 0 notes, and the limit of 8 counts repeated names, so nine
  // times the same track is too many.
  const Case cases[] = {
      {"TRACK t LENGTH=1\nC4\nPATTERN p t\n", "Missing SONG directive?"},
      {"TRACK bass LENGTH=4\nC4\nD4\nE4\nPATTERN p bass\nSONG p\n", "Invalid tracklength for bass expected 4 got 3"},
      {"TRACK t INSTRUMENT=x\nC4\nSPEED 100\n", "Invalid tracklength for t expected 0 got 1"},
      {"TRACK t LENGTH=0\nPATTERN p t u\n", "Trackname u does not exist..."},
      {"SONG nothere\n", "Error: Song specifies a pattern nothere that does not exist!"},
      {"TRACK lonely\n", "TRACK lonely: nothing follows the name"},
      {"TRACK t LENGTH\n", "TRACK t: field LENGTH has no value"},
      {"TRACK a LENGTH=0\nPATTERN p a a a a a a a a a\n", "PATTERN p: more than 8 tracks"},
  };
  for (const Case& c : cases) {
    auto s = MakeSong();
    EXPECT_EQ(s->LoadString(c.text).Text(), c.want) << c.text;
  }
}

TEST(Song, DirectivesInstrumentsAndAliases) {
  auto s = MakeSong();
  ASSERT_FALSE(s->LoadString(
      "My tune\nINSTRUMENT bass WAVE=SQUARE\nINSTRUMENT lead WAVE=SAWTOOTH\nINSTRUMENT drum:kit WAVE=NOISE\n"
      "INSTRUMENT A WAVE=TRIANGLE:VOLUME=0.5\nSPEED120\nPATTERNLENGTH 4\n"
      "TRACK t1 INSTRUMENT=02 LENGTH=2\nC4\n--\nPATTERN p1 t1\nSONG p1 p1\n"));
  EXPECT_EQ(s->GetAlias("01"), "bass");
  EXPECT_EQ(s->GetAlias("02"), "lead");
  EXPECT_EQ(s->GetAlias("drum"), "kit");
  EXPECT_EQ(s->GetAlias("03"), "") << "an alias written out makes no numbered one";
  // The numbers count each INSTRUMENT line, so drum:kit uses up 03 and the fourth line gets 04.
  EXPECT_EQ(s->GetAlias("04"), "A");
  const auto a = s->GetInstrument("A");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->Params(0).count("WAVE"), 0u) << "the name's letter is cut from its text";
  EXPECT_EQ(s->GetSpeed(), 120);
  EXPECT_EQ(s->GetPatternLength(), 4);
  EXPECT_EQ(s->GetOrder(), (std::vector<std::string>{"p1", "p1"}));
  EXPECT_TRUE(s->IsPlaying());
  EXPECT_EQ(s->GetCurrentSongPattern(), "p1");
  auto bad = MakeSong();
  ASSERT_OK(bad->LoadString("SPEED fast\nTRACK t LENGTH=0\nPATTERN p t\nSONG p\n"));
  EXPECT_EQ(bad->GetSpeed(), 0);
}

TEST(Song, PlaysLinesAtItsSpeedAndStopsAfterTheOrder) {
  // 1000 frames per second: a line of 10 ms lasts 10 frames.
  auto s = MakeSong(1000);
  ASSERT_FALSE(s->LoadString(
      "INSTRUMENT sq WAVE=SQUARE\nSPEED 10\nPATTERNLENGTH 4\n"
      "TRACK a INSTRUMENT=sq LENGTH=2 LOOP=1\nC4 V80\nE4 P80\n"
      "TRACK b INSTRUMENT=01 LENGTH=2\nG4\n--\n"
      "PATTERN p a b\nSONG p p\n"));
  s->PullSampleStereo();
  EXPECT_EQ(s->GetVoice(0).GetOSC(0).GetFrequency(), 261.6);
  EXPECT_EQ(s->GetVoice(0).GetOSC(0).GetWaveform(), SQUARE);
  EXPECT_DOUBLE_EQ(s->GetVoice(0).GetVolume(), 128.0 / 255);
  EXPECT_EQ(s->GetVoice(1).GetOSC(0).GetFrequency(), 392);
  for (int i = 0; i < 10; i++) s->PullSampleStereo();
  EXPECT_EQ(s->GetNoteIndex(), 2);
  EXPECT_EQ(s->GetVoice(0).GetOSC(0).GetFrequency(), 329.6);
  EXPECT_DOUBLE_EQ(s->GetVoice(0).Pan.Get(), 0.0);
  for (int i = 0; i < 10; i++) s->PullSampleStereo();
  EXPECT_EQ(s->GetVoice(0).GetOSC(0).GetFrequency(), 261.6) << "a looping track starts over";
  EXPECT_EQ(s->GetVoice(1).GetOSC(0).GetFrequency(), 392) << "a track past its notes leaves its voice alone";
  // So far 21 frames are pulled. Fifty more make 71, still within the second pattern of 4 lines of
  // 10 frames; the next forty make 111, past the 80 frames of the whole order.
  for (int i = 0; i < 10 * 5; i++) s->PullSampleStereo();
  EXPECT_EQ(s->GetPatternIndex(), 1);
  for (int i = 0; i < 10 * 4; i++) s->PullSampleStereo();
  EXPECT_FALSE(s->IsPlaying()) << "after the last pattern the song stops";
  EXPECT_EQ(s->GetPatternIndex(), 0);
  EXPECT_EQ(s->PullSampleStereo(), (std::pair<float, float>{0, 0}));
}

TEST(Song, LoopingTrackWithoutNotesIsHarmless) {
  auto s = MakeSong();
  // With a length of 0 the loop has no first note to return to, yet the pattern must still run to
  // its end.
  ASSERT_OK(s->LoadString("SPEED 1\nTRACK t LENGTH=0 LOOP=1\nPATTERN p t\nSONG p\n"));
  for (int i = 0; i < 1000; i++) s->PullSampleStereo();
  EXPECT_FALSE(s->IsPlaying());
}

}  // namespace
}  // namespace kestrodyn::sonterra
