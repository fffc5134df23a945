// The sound mailbox and the sound commands: what a request writes and in which order, the wait for a free mailbox
// (a poll frees it, none makes it fail after 2 s, the slot's interrupt ends it), requests that do not fit, and what
// the poller makes of them on the pod.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "clientperipherals/sound_pod.h"
#include "clientperipherals/speaker_glue.h"
#include "core/dialect/applesoft/direct.h"
#include "core/dialect/plus/plus_audio_pause.h"
#include "core/dialect/plus/plus_audio_resume.h"
#include "core/dialect/plus/plus_audio_stop.h"
#include "core/dialect/plus/plus_custom_sound.h"
#include "core/dialect/plus/plus_instrument.h"
#include "core/dialect/plus/plus_music.h"
#include "core/dialect/plus/plus_no_audio.h"
#include "core/dialect/plus/plus_play.h"
#include "core/dialect/plus/sound_mailbox.h"
#include "plus_fixture.h"
#include "sonterra/driver/output.h"
#include "sonterra/song.h"
#include "sonterra/voice.h"
#include "support/assert_ok.h"

namespace kestrodyn::plus {
namespace {

using testing::N;
using testing::S;
namespace cell = memory::cell;

constexpr const char* kSong = "SPEED 10\nTRACK t LENGTH=1\nC4\nPATTERN p t\nSONG p\n";

class SoundTest : public testing::PlusFixture {
 protected:
  SoundTest() : out(std::make_shared<driver::TestOutput>(48000, 2)), pod(&clock, false), glue(mm.get(), &pod, &selected, &clock) {
    pod.StartAudio(&selected, out);
    glue.Start(false);
  }
  ~SoundTest() override { glue.Stop(); }
  uint64_t Code() { return Cell(cell::SoundMailbox); }
  uint64_t Count() { return Cell(cell::SoundMailbox + 1); }
  std::vector<uint64_t> Data() {
    std::vector<uint64_t> d;
    for (uint64_t i = 0; i < Count(); i++) d.push_back(Cell(cell::SoundMailbox + 2 + static_cast<int>(i)));
    return d;
  }
  static std::vector<uint64_t> Codes(const std::string& s) { return {s.begin(), s.end()}; }

  std::atomic<int> selected{0};
  std::shared_ptr<driver::TestOutput> out;
  clientperipherals::SoundPod pod;
  clientperipherals::SpeakerGlue glue;
};

TEST_F(SoundTest, InstrumentIsWrittenCountAndTextFirstCodeLast) {
  std::vector<int64_t> order;
  mm->SetCallback(
      [&](int, int64_t g, uint64_t) {
        if (g >= cell::SoundMailbox && g < cell::BGColor) order.push_back(g);
      },
      0);
  Type(R"(@audio.instrument{"WAVE=SINE:VOLUME=1.0"})");
  mm->SetCallback(nullptr, 0);
  EXPECT_EQ(Code(), 1u);
  EXPECT_EQ(Count(), 20u);
  EXPECT_EQ(Data(), Codes("WAVE=SINE:VOLUME=1.0"));
  ASSERT_FALSE(order.empty());
  EXPECT_EQ(order.front(), cell::SoundMailbox + 1);
  EXPECT_EQ(order.back(), cell::SoundMailbox) << "the request code is the hand-over";
  glue.PollOnce();
  EXPECT_EQ(Code(), 0u);
  EXPECT_EQ(pod.Tone()->GetOSC(0).GetWaveform(), sonterra::SINE);
}

TEST_F(SoundTest, ASecondRequestWaitsForThePollOrFailsAfterTwoSeconds) {
  PlusInstrument first, second;
  ASSERT_FALSE(Call(first, {S("WAVE=SQUARE")}).first);
  // The poller takes the first request a while later; the second goes in then.
  int sleeps = 0;
  clock.onSleep = [&] {
    if (++sleeps == 40) glue.PollOnce();
  };
  auto [err, result] = Call(second, {S("WAVE=TRIANGLE")});
  EXPECT_OK(err);
  EXPECT_EQ(result, "1");
  EXPECT_EQ(sleeps, 40);
  EXPECT_EQ(Data(), Codes("WAVE=TRIANGLE"));
  EXPECT_EQ(pod.Tone()->GetOSC(0).GetWaveform(), sonterra::SQUARE);

  // With no poll the mailbox stays busy: after 2 s nothing is posted and the command fails.
  clock.onSleep = nullptr;
  clock.slept = 0;
  std::tie(err, result) = Call(second, {S("WAVE=SINE")});
  EXPECT_EQ(err.Text(), kSoundNotResponding);
  EXPECT_EQ(clock.slept, kMailboxWaitNanos);
  EXPECT_EQ(Data(), Codes("WAVE=TRIANGLE"));

  // A restart of the slot ends the wait at once.
  clock.slept = 0;
  mm->IntSetSlotRestart(0, true);
  EXPECT_EQ(Call(second, {S("WAVE=SINE")}).first.Text(), kSoundNotResponding);
  mm->IntSetSlotRestart(0, false);
  EXPECT_EQ(clock.slept, 0);
}

TEST_F(SoundTest, CustomToneWithoutInstrumentPostsOnlyTheToneAndWaits) {
  std::vector<uint64_t> codes;
  mm->SetCallback(
      [&](int, int64_t g, uint64_t v) {
        if (g == memory::MemoryMap::MEMBASE(0) + cell::SoundMailbox && v) codes.push_back(v);
      },
      0);
  clock.slept = 0;
  Type(R"(@audio.sound{440,200,""})");
  mm->SetCallback(nullptr, 0);
  EXPECT_EQ(codes, std::vector<uint64_t>{7});
  EXPECT_EQ(Data(), (std::vector<uint64_t>{440, 200}));
  EXPECT_EQ(clock.slept, 200'000'000);
  glue.PollOnce();
  EXPECT_EQ(pod.Beep()->GetVolume(), 0.5);

  // With an instrument the tone follows it once the poller has taken it; a negative length waits nothing.
  PlusCustomSound sound;
  clock.onSleep = [&] { glue.PollOnce(); };
  clock.slept = 0;
  auto [err, result] = Call(sound, {N("300"), N("-5"), S("WAVE=SAW")});
  EXPECT_OK(err);
  EXPECT_EQ(result, "1");
  EXPECT_EQ(Data(), (std::vector<uint64_t>{300, 0}));
  EXPECT_LT(clock.slept, 1'000'000);
}

TEST_F(SoundTest, RequestsThatDoNotFitPostNothing) {
  const uint64_t backdrop = Cell(cell::BGColor);
  // Applesoft's strings stop at 255 characters, so the long text is handed to the command, its error to the dialect.
  PlusMusic music;
  Error err = Call(music, {S(std::string(40000, 'C'))}).first;
  EXPECT_EQ(Code(), 0u);
  EXPECT_EQ(Cell(cell::BGColor), backdrop);
  Home();
  ent->SetState(types::EntityState::RUNNING_INTERACTIVE);
  dialect->HandleException(*ent, err);
  EXPECT_EQ(Screen(), std::vector<std::string>{"?SOUND DATA TOO LONG"});
  SetCell(cell::SpeakerTone, 0);

  // Exactly the data area fits, the last word below the backdrop; code points above 255 are kept whole.
  std::string full(kMailboxDataWords - 1, 'C');
  full += "\xE2\x82\xAC";
  EXPECT_OK(SendNoteStream(*ent, full));
  EXPECT_EQ(Count(), kMailboxDataWords);
  EXPECT_EQ(Cell(cell::SoundMailbox + 2 + kMailboxDataWords - 1), 0x20ACu);
  EXPECT_EQ(Cell(cell::BGColor), backdrop);
  glue.PollOnce();

  // A song file one byte over is refused before it is read.
  WriteFile("big.m", std::string(kMailboxDataWords + 1, ' '));
  std::string result;
  std::tie(err, result) = Call(music, {S("local/big.m")});
  EXPECT_EQ(err.Text(), kSoundDataTooLong);
  EXPECT_EQ(result, "0");
  EXPECT_EQ(Code(), 0u);
}

TEST_F(SoundTest, MusicPostsSongFilesAndNoteStreams) {
  WriteFile("tunes/a.m", kSong);
  WriteFile("tunes/bad.m", "PATTERN\n");
  Type(R"(@audio.music{"local/tunes/a.m"})");
  EXPECT_EQ(Code(), 3u);
  EXPECT_EQ(Data(), Codes(kSong));
  glue.PollOnce();
  ASSERT_TRUE(pod.GetSong());
  EXPECT_TRUE(pod.GetSong()->IsPlaying());

  // Song control: each posts its request and gives 0; in an expression none gets a value, and none posts.
  const struct {
    std::unique_ptr<dialect::CoreFunction> fn;
    uint64_t code;
  } controls[] = {{std::make_unique<PlusAudioPause>(), 5}, {std::make_unique<PlusAudioResume>(), 6},
                  {std::make_unique<PlusAudioStop>(), 4}};
  for (const auto& c : controls) {
    EXPECT_EQ(Call(*c.fn, {{types::TokenType::UNKNOWN, ""}}).second, "0");
    EXPECT_EQ(Code(), c.code);
    glue.PollOnce();
    EXPECT_TRUE(Call(*c.fn, {}, true).first);
    EXPECT_EQ(Code(), 0u);
  }
  EXPECT_FALSE(pod.GetSong());

  // ".M" in capitals is no song file: a note stream.
  Type(R"(@audio.music{"C4 E4.M"})");
  EXPECT_EQ(Code(), 2u);
  glue.PollOnce();

  // Unreadable and unparsable files are shown by the command, once, and give 0.
  for (const char* name : {"none.m", "local/tunes/bad.m"}) {
    Home();
    PlusMusic music;
    auto [err, result] = Call(music, {S(name)});
    EXPECT_TRUE(dialect::IsReported(err)) << name;
    EXPECT_EQ(result, "0") << name;
    EXPECT_EQ(Code(), 0u) << name;
  }
  const std::string screen = Output(R"(@audio.music{"none.m"})");
  EXPECT_EQ(screen.find('?'), std::string::npos) << screen;
  EXPECT_FALSE(screen.empty());
  EXPECT_EQ(Output(R"(@audio.music{"none.m"}:PRINT "GO ON")").find("GO ON"), std::string::npos)
      << "a typed line stops at a shown failure";
}

TEST_F(SoundTest, PlayGivesZeroForFilesThatDoNotPlay) {
  WriteFile("noise.wav", "RIFF but not a clip");
  PlusPlay play;
  for (const char* name : {"local/none.wav", "local/noise.wav"}) {
    auto [err, result] = Call(play, {S(name), N("1")});
    EXPECT_OK(err) << name;
    EXPECT_EQ(result, "0") << name;
  }
  EXPECT_TRUE(Call(play, {S("a"), N("1"), N("2")}).first) << "at most two values";
}

TEST_F(SoundTest, IgnoreAudioTakesOneOrZero) {
  PlusNoAudio noAudio;
  const struct {
    const char* text;
    bool want;
  } cases[] = {{"1", true}, {"yes", true}, {"0", false}, {"TRUE", false}, {"1", true}, {"", true}};
  for (const auto& c : cases) {
    EXPECT_EQ(Call(noAudio, {S(c.text)}).second, "1") << c.text;
    EXPECT_EQ(ent->IgnoreMyAudio(), c.want) << c.text;
  }
}

}  // namespace
}  // namespace kestrodyn::plus
