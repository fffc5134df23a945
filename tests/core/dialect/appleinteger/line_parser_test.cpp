// The Integer BASIC line store: numbered, bare, continuation and direct lines, immediate-only words in stored
// lines, the range of line numbers, and the image below $9600 with BASBOT at its first word.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appleinteger_fixture.h"
#include "core/dialect/appleinteger/program_image.h"
#include "support/assert_ok.h"

namespace kestrodyn::appleinteger::testing {
namespace {

// Adds a reader of the stored program to the shared fixture, so that a test can type a line and
// compare what was kept as plain text.
class AppleIntegerLines : public AppleIntegerTest {
 protected:
  // The stored line's statements, each as its tokens' "TYPE text" joined by blanks, statements joined by "|".
  std::string Stored(int64_t number) {
    auto [line, ok] = ent().GetCode().Get(number);
    // "(none)" means that the number has no line; a line stored without statements, as by "10 :",
    // gives an empty string instead.
    if (!ok) return "(none)";
    std::string out;
    for (const auto& s : line) {
      if (!out.empty()) out += "|";
      std::string st;
      // Only the token texts are joined. A test that cares whether a word became a keyword or a
      // variable has to look at the token's Type itself.
      for (const auto& t : s.Content) st += (st.empty() ? "" : " ") + t->Content;
      out += st;
    }
    return out;
  }
};

TEST_F(AppleIntegerLines, NumberedContinuationAndBareLines) {
  const struct {
    std::string line;
    int64_t number;
    std::string want;
  } cases[] = {
      {"10 PRINT 1", 10, "PRINT 1"},
      {"10 PRINT 1::PRINT 2:", 10, "PRINT 1|PRINT 2"},
      {"10 :", 10, ""},
      {"10.7 PRINT", 10, "PRINT"},
      {"20 REM A:B", 20, "REM A:B"},
      {"10 PRINT 1", 10, "PRINT 1"},
      {": PRINT 2", 10, "PRINT 1|PRINT 2"},
      {"10", 10, "(none)"},
      {"10", 10, "(none)"},
      {"32767 END", 32767, "END"},
  };
  for (const auto& c : cases) {
    EXPECT_OK(dialect->Parse(ent(), c.line)) << c.line;
    EXPECT_EQ(Stored(c.number), c.want) << c.line;
  }
  EXPECT_EQ(dialect->lastLineNumber, 32767);
  EXPECT_EQ(ent().GetState(), types::EntityState::STOPPED);
}

TEST_F(AppleIntegerLines, ContinuationBeforeAnyLineGoesToLineZero) {
  ent().Parse(": PRINT 2");
  EXPECT_EQ(Stored(0), "PRINT 2");
}

TEST_F(AppleIntegerLines, ImmediateOnlyWordsAreNamesInStoredLines) {
  ent().Parse("10 CAT");
  auto [line, ok] = ent().GetCode().Get(10);
  ASSERT_TRUE(ok);
  EXPECT_EQ(line[0].Content[0]->Type, types::TokenType::VARIABLE);
  ent().Parse("20 NEW");
  EXPECT_EQ(ent().GetCode().Get(20).first[0].Content[0]->Type, types::TokenType::KEYWORD);
}

TEST_F(AppleIntegerLines, LineNumbersOutsideTheRangeAreRefused) {
  // The largest legal number is 32767. The twenty-digit one is beyond 64 bits, so it must be
  // refused and not wrap round into the range.
  for (const char* line : {"32768 PRINT", "-1 PRINT", "99999999999999999999 PRINT"}) {
    Home();
    EXPECT_EQ(dialect->Parse(ent(), line).Text(), "RANGE ERR") << line;
    EXPECT_EQ(ent().GetCode().Size(), 0) << line;
    EXPECT_EQ(Row(0), "*** RANGE ERR") << line;
  }
}

TEST_F(AppleIntegerLines, DirectLineBecomesLine999OfANewDirectProgram) {
  ent().Parse("PRINT 1:");
  auto direct = ent().GetDirectAlgorithm();
  EXPECT_EQ(direct.Size(), 1);
  // The trailing colon adds no second statement.
  EXPECT_EQ(direct.Get(kDirectLine).first.size(), 1u);
  // Parse only sets the direct program up and points LPC at it; the statements run in later steps.
  EXPECT_EQ(ent().GetState(), types::EntityState::RUNNING_INTERACTIVE);
  EXPECT_EQ(ent().GetLPC()->Line, kDirectLine);
}

TEST_F(AppleIntegerLines, ImageEndsBelow9600WithBasbotAtItsFirstWord) {
  ent().Parse("10 PRINT 1");
  const auto image = dialect->GetMemoryRepresentation(ent().GetCode());
  const auto n = static_cast<int64_t>(image.size());
  ASSERT_GT(n, 0);
  for (int64_t i = 0; i < n; ++i) EXPECT_EQ(Peek(kProgramTop - n + i), image[static_cast<size_t>(i)]) << i;
  // The word just below the image holds 38399, which is $95FF, the last address of the program
  // area.
  EXPECT_EQ(Peek(kProgramTop - 1 - n), 38399u);
  // BASBOT is stored low byte first. An image of 10 words would start at $95F6, giving $F6 in $CA
  // and $95 in $CB.
  EXPECT_EQ(Peek(0xCA) | (Peek(0xCB) << 8), static_cast<uint64_t>(kProgramTop - n));
  // A deleted line leaves the image as it was; with the rewrite skipped nothing is written.
  ent().Parse("10");
  EXPECT_EQ(Peek(kProgramTop - n), image[0]);
  dialect->SetSkipMemParse(true);
  ent().SetMemory(kProgramTop - 1, 77);
  ent().Parse("20 PRINT 2");
  EXPECT_EQ(Peek(kProgramTop - 1), 77u);
}

TEST_F(AppleIntegerLines, LineReachingTheVariablesIsRefusedAndTheOldLineKept) {
  ent().Parse("10 PRINT 1");
  // The variables end just below the image that a longer line would need.
  const auto n = static_cast<int64_t>(dialect->GetMemoryRepresentation(ent().GetCode()).size());
  // This is the one word below the image. A line that makes the image longer would reach it, while
  // one of the same length still fits, as the last check shows with PRINT 2.
  const int64_t top = kProgramTop - 1 - n;
  ent().SetMemory(int64_t{0xCC}, static_cast<uint64_t>(top & 0xFF));
  ent().SetMemory(int64_t{0xCD}, static_cast<uint64_t>(top >> 8));
  Home();
  EXPECT_EQ(dialect->Parse(ent(), "10 PRINT 12345").Text(), "MEM FULL ERR");
  // A refused replacement must not have deleted the old line first.
  EXPECT_EQ(Stored(10), "PRINT 1");
  EXPECT_EQ(Row(0), "*** MEM FULL ERR");
  EXPECT_EQ(dialect->Parse(ent(), "20 PRINT").Text(), "MEM FULL ERR");
  EXPECT_EQ(Stored(20), "(none)");
  EXPECT_OK(dialect->Parse(ent(), "10 PRINT 2"));
}

// Storing checks no syntax, so each line goes in whole and RUN reports the error. The 300 X's show
// as 40 because row 0 is one screen line wide. "AB"*1E9 would be a string of two billion
// characters and must end in an error before it is built.
TEST_F(AppleIntegerLines, HostileStoredLinesAreKeptWholeAndFailOnlyWhenRun) {
  const struct {
    std::string line;
    std::string run;  // the first row RUN shows
  } cases[] = {
      {.line = "10 PRINT \"" + std::string(300, 'X') + "\"", .run = std::string(40, 'X')},
      {.line = "10 REM " + std::string(300, 'Y'), .run = ""},
      {.line = "10 X=" + std::string(10000, '(') + "1", .run = "*** SYNTAX ERROR at line 10"},
      {.line = "10 PRINT \"AB\"*1E9", .run = "*** STR OVFL ERR at line 10"},
      {.line = "10 PRINT 10^400", .run = "*** >32767 ERROR at line 10"},
      {.line = "10 PRINT \x01\x02", .run = "*** SYNTAX ERROR at line 10"},
  };
  for (const auto& c : cases) {
    const std::string name = c.line.substr(0, 20);
    Type("NEW");
    ASSERT_OK(dialect->Parse(ent(), c.line)) << name;
    const std::string stored = Stored(10);
    // The image holds the whole line: read back, it is the line stored.
    const types::Algorithm back = dialect->ParseMemoryRepresentation(ReadProgramImage(ent()));
    ASSERT_EQ(back.Size(), 1) << name;
    // Comparing the two images compares every token of the line, where the size above counts lines
    // only.
    EXPECT_EQ(dialect->GetMemoryRepresentation(back), dialect->GetMemoryRepresentation(ent().GetCode())) << name;
    Home();
    Type("RUN");
    EXPECT_EQ(Row(0), c.run) << name;
    // Neither running the line nor failing in it may alter what is stored.
    EXPECT_EQ(Stored(10), stored) << name;
  }
  EXPECT_EQ(Stored(10).size(), std::string("PRINT \x01\x02").size());
}

}  // namespace
}  // namespace kestrodyn::appleinteger::testing
