// @audio.tone: the tone cells written duration first, the wait on the slot's clock, the result, the count check,
// and the waits that a duration of zero or less, or the slot's interrupt, cut short.
#include "core/dialect/plus/plus_sound.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/memory/cells.h"
#include "statement_fixture.h"
#include "support/assert_ok.h"

namespace kestrodyn::plus {
namespace {

using types::TokenType;

class PlusSoundTest : public applesoft::testing::StatementFixture {
 protected:
  // Runs the command on the numbers; the error, and the result left on the stack.
  std::pair<Error, std::string> Tone(const std::vector<std::string>& values) {
    types::TokenList params;
    for (const auto& v : values) params.Push(types::NewToken(TokenType::NUMBER, v));
    tone.SetEntity(ent.get());
    Error err = tone.FunctionExecute(params);
    auto top = tone.GetStack()->Size() ? tone.GetStack()->Content.back() : nullptr;
    return {err, top ? top->Content : ""};
  }
  uint64_t Pitch() { return mm->ReadGlobal(memory::cell::SpeakerTone); }
  uint64_t Duration() { return mm->ReadGlobal(memory::cell::SpeakerTone + 1); }

  PlusSound tone;
};

TEST_F(PlusSoundTest, WritesTheCellsAndWaitsTheDuration) {
  struct Case {
    std::vector<std::string> values;
    uint64_t pitch, duration;
    int64_t sleptMs;
  };
  const Case cases[] = {
      {.values = {"440", "100"}, .pitch = 440, .duration = 100, .sleptMs = 100},
      // No tone request, and still the wait.
      {.values = {"0", "100"}, .pitch = 0, .duration = 100, .sleptMs = 100},
      {.values = {"86", "60.9"}, .pitch = 86, .duration = 60, .sleptMs = 60},
      {.values = {"999999", "10"}, .pitch = 999999, .duration = 10, .sleptMs = 10},
      // Zero or less: a tone that stops at once and no wait (a negative word would be read as a very long tone).
      {.values = {"86", "0"}, .pitch = 86, .duration = 0, .sleptMs = 0},
      {.values = {"86", "-48"}, .pitch = 86, .duration = 0, .sleptMs = 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.values[0] + "," + c.values[1]);
    clock.slept = 0;
    auto [err, result] = Tone(c.values);
    EXPECT_OK(err);
    EXPECT_EQ(result, "1");
    EXPECT_EQ(tone.GetStack()->Size(), 1);
    EXPECT_EQ(Pitch(), c.pitch);
    EXPECT_EQ(Duration(), c.duration);
    EXPECT_EQ(clock.slept, c.sleptMs * 1'000'000);
  }
}

TEST_F(PlusSoundTest, DurationIsWrittenBeforePitch) {
  // The front end starts playing when it sees the pitch, so the duration must already be there.
  std::vector<uint64_t> durationsSeenAtPitch;
  mm->WriteGlobal(memory::cell::SpeakerTone + 1, 7);
  clock.onSleep = [&] { durationsSeenAtPitch.push_back(Duration()); };
  Tone({"440", "20"});
  ASSERT_FALSE(durationsSeenAtPitch.empty());
  EXPECT_EQ(durationsSeenAtPitch.front(), 20u);
}

TEST_F(PlusSoundTest, NeedsExactlyTwoValues) {
  for (const auto& values : std::vector<std::vector<std::string>>{{"440"}, {"440", "10", "1"}, {}}) {
    clock.slept = 0;
    mm->WriteGlobal(memory::cell::SpeakerTone, 0);
    auto [err, result] = Tone(values);
    EXPECT_TRUE(err);
    EXPECT_EQ(Pitch(), 0u);
    EXPECT_EQ(clock.slept, 0);
  }
  auto [err, result] = Tone({"440"});
  EXPECT_EQ(err.Text(), "Function SOUND expects at least 2 parameter(s).");
}

TEST_F(PlusSoundTest, InterruptEndsALongWait) {
  int slices = 0;
  clock.onSleep = [&] {
    if (++slices == 3) mm->IntSetSlotInterrupt(0, true);
  };
  auto [err, result] = Tone({"440", "3600000"});
  mm->IntSetSlotInterrupt(0, false);
  EXPECT_OK(err);
  EXPECT_EQ(result, "1");
  EXPECT_EQ(slices, 3);
  EXPECT_LT(clock.slept, int64_t{1'000'000'000});
}

TEST_F(PlusSoundTest, TypedAsAnApplesoftStatement) {
  Type("@AUDIO.TONE{440,25}");
  EXPECT_EQ(Pitch(), 440u);
  EXPECT_EQ(Duration(), 25u);
  EXPECT_GE(clock.slept, 25'000'000);
  // In an expression it gives its result.
  EXPECT_EQ(Output("PRINT @audio.tone{0,0}+1"), "2");
  // The message wraps at the screen's edge.
  EXPECT_EQ(Output("@audio.tone{440}"), "?FUNCTION SOUND EXPECTS AT LEAST 2 PARAM|ETER(S).");
}

}  // namespace
}  // namespace kestrodyn::plus
