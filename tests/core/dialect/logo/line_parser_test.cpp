// The Logo line store: numbered lines stored and removed with the image rewritten, direct lines, refused line
// numbers and a program too large for its area; and stored programs that call procedures.
#include <string>
#include <vector>

#include "logo_fixture.h"
#include "support/assert_ok.h"

namespace kestrodyn::logo::testing {
namespace {

using Lines = std::vector<std::string>;

// The tests feed lines to Parse and then look at three places it leaves its result: the stored
// program, the entity's state and the memory image. Stored renders a program line as text for
// comparison.
class LogoParserTest : public LogoTest {
 protected:
  std::string Stored(int64_t number) {
    auto [line, ok] = ent->GetCode().Get(number);
    // A missing line gives a marker text, so a removed or refused line can be compared like a
    // stored one.
    if (!ok) return "(none)";
    std::string out;
    for (const auto& s : line) out += (out.empty() ? "" : " : ") + ImageText(s);
    return out;
  }
  // The program run as RUN runs it, turn by turn until it stops.
  void RunProgram() {
    ent->Run(false);
    // The cap of 10000 turns ends the test even if the program never stops. The clock moves before
    // each turn because a statement can leave a wait that must pass before the next one runs.
    for (int n = 0; n < 10000 && ent->GetState() == EntityState::RUNNING; n++) {
      clock.now += 1000;
      ent->RunStatement();
    }
  }
};

TEST_F(LogoParserTest, StoresAndRemovesNumberedLines) {
  ent->SetState(EntityState::EMPTY);
  ASSERT_OK(dialect->Parse(*ent, "10 fd 20 rt 90"));
  auto [line, ok] = ent->GetCode().Get(10);
  ASSERT_TRUE(ok);
  ASSERT_EQ(line.size(), 1u);
  // The whole line is one statement of four tokens: fd, 20, rt, 90. It is not split at the second
  // command.
  EXPECT_EQ(line[0].Size(), 4);
  EXPECT_EQ(ent->GetState(), EntityState::STOPPED);
  EXPECT_EQ(dialect->lastLineNumber, 10);
  // A single memory cell holds the whole end address, not just its low byte, so it can be compared
  // with 0x0802 directly.
  const uint64_t endWord = ent->GetMemory(int64_t{0x0801});
  EXPECT_GT(endWord, 0x0802u);

  // The state is set back because storing left it STOPPED. A bare number removes the line and must
  // leave EMPTY as it is, yet still counts as the last line number.
  ent->SetState(EntityState::EMPTY);
  ASSERT_OK(dialect->Parse(*ent, "10"));
  EXPECT_EQ(Stored(10), "(none)");
  EXPECT_EQ(ent->GetState(), EntityState::EMPTY);
  EXPECT_EQ(dialect->lastLineNumber, 10);
  EXPECT_EQ(ent->GetMemory(int64_t{0x0801}), static_cast<uint64_t>(0x0802 + dialect->GetMemoryRepresentation(ent->GetCode()).size()));
  // Zeroed first, since a rewrite of the same empty program would otherwise leave the same value
  // and prove nothing.
  ent->SetMemory(int64_t{0x0801}, 0);
  ASSERT_OK(dialect->Parse(*ent, "10"));  // nothing to remove, the image is still rewritten
  EXPECT_NE(ent->GetMemory(int64_t{0x0801}), 0u);
}

TEST_F(LogoParserTest, LineNumbersAndWhatIsStored) {
  struct StoreCase {
    const char* line;
    int64_t number;
    const char* stored;
    const char* err = "";
  };
  const StoreCase cases[] = {
      {.line = "10.7 print 1", .number = 10, .stored = "PRINT 1"},
      {.line = "65535 fd 1", .number = 65535, .stored = "FD 1"},
      {.line = "0 fd 1", .number = 0, .stored = "FD 1"},
      {.line = "20 repeat 4 [fd 10]", .number = 20, .stored = "REPEAT 4 [FD 10]"},
      {.line = "30 sum 1 2 \"ab", .number = 30, .stored = "SUM 1 2 \"ab"},
      {.line = "-5 print 1", .number = -5, .stored = "(none)", .err = "SYNTAX ERROR"},
      {.line = "65536 print 1", .number = 65536, .stored = "(none)", .err = "SYNTAX ERROR"},
  };
  for (const StoreCase& c : cases) {
    dialect->reported.clear();
    EXPECT_EQ(dialect->Parse(*ent, c.line).Text(), c.err) << c.line;
    EXPECT_EQ(Stored(c.number), c.stored) << c.line;
    // The test never calls HandleException itself, so a refusal found here was reported by Parse,
    // once, as well as returned.
    EXPECT_EQ(dialect->reported, *c.err ? Lines{c.err} : Lines{}) << c.line;
  }
}

TEST_F(LogoParserTest, ImmediateOnlyWordsAreNamesInStoredLines) {
  ASSERT_OK(dialect->Parse(*ent, "10 cat"));
  auto [line, ok] = ent->GetCode().Get(10);
  ASSERT_TRUE(ok);
  // Stored as a plain name, the word is only refused when the program runs and finds no procedure
  // called CAT.
  EXPECT_EQ(line[0].Content[0]->Type, TokenType::VARIABLE);
  RunProgram();
  EXPECT_EQ(dialect->reported, (Lines{"I DON'T KNOW HOW TO CAT"}));
}

TEST_F(LogoParserTest, DirectLines) {
  ASSERT_OK(dialect->Parse(*ent, "fd 10 rt 90"));
  // Parse only sets the direct line up and points the LPC at it; no turn is run here.
  EXPECT_EQ(ent->GetState(), EntityState::RUNNING_INTERACTIVE);
  auto [line, ok] = ent->GetDirectAlgorithm().Get(kDirectLine);
  ASSERT_TRUE(ok);
  EXPECT_EQ(line.size(), 1u);
  EXPECT_EQ(ent->GetLPC()->Line, kDirectLine);
  EXPECT_TRUE(ent->GetCode().C->empty());

  ent->SetState(EntityState::EMPTY);
  ASSERT_OK(dialect->Parse(*ent, "    "));
  EXPECT_EQ(ent->GetState(), EntityState::EMPTY);
}

TEST_F(LogoParserTest, SkipImageLeavesMemory) {
  dialect->SetSkipMemParse(true);
  ent->SetMemory(int64_t{0x0801}, 0);
  ASSERT_OK(dialect->Parse(*ent, "10 fd 20"));
  EXPECT_EQ(Stored(10), "FD 20");
  EXPECT_EQ(ent->GetMemory(int64_t{0x0801}), 0u);
}

TEST_F(LogoParserTest, ImageAreaBounds) {
  // A start outside the image area counts as $0801.
  ent->SetMemory(int64_t{103}, 0);
  // Cells 103 and 104 hold the start address, low byte first: 0 and 0xA0 give $A000.
  ent->SetMemory(int64_t{104}, 0xA0);
  ASSERT_OK(dialect->Parse(*ent, "10 fd 20"));
  EXPECT_GT(ent->GetMemory(int64_t{0x0801}), 0x0802u);
  // A program that would pass $95FF is refused and the one before kept.
  ent->SetMemory(int64_t{103}, 0x00);
  ent->SetMemory(int64_t{104}, 0x95);
  ASSERT_OK(dialect->Parse(*ent, "10 fd 30"));
  const uint64_t end = ent->GetMemory(int64_t{0x9500});
  std::string longLine = "10";
  // 300 repeats add 600 tokens, while $9500 to $95FF has only 256 cells.
  for (int i = 0; i < 300; i++) longLine += " fd 1";
  EXPECT_EQ(dialect->Parse(*ent, longLine).Text(), "OUT OF SPACE");
  EXPECT_EQ(Stored(10), "FD 30");
  EXPECT_EQ(ent->GetMemory(int64_t{0x9500}), end);
  EXPECT_EQ(dialect->Parse(*ent, "20 fd 2" + longLine.substr(2)).Text(), "OUT OF SPACE");
  EXPECT_EQ(Stored(20), "(none)");
}

TEST_F(LogoParserTest, StoredProgramCallsProcedures) {
  Type("to ab");
  Type("print \"a print \"b");
  Type("end");
  ASSERT_OK(dialect->Parse(*ent, "10 ab ab print \"c"));
  ASSERT_OK(dialect->Parse(*ent, "20 print \"d"));
  log->lines.clear();
  RunProgram();
  EXPECT_EQ(log->lines, (Lines{"print a", "print b", "print a", "print b", "print c", "print d"}));
}

// Here the caller is itself a procedure: each ab returns into the middle of a line of two, which
// then goes on to its next line.
TEST_F(LogoParserTest, TwoCallsOnALineOfAProcedure) {
  for (const char* l : {"to ab", "print \"a", "end", "to two", "ab ab", "print \"y", "print \"z", "end"}) Type(l);
  log->lines.clear();
  Type("two");
  EXPECT_EQ(log->lines, (Lines{"print a", "print a", "print y", "print z"}));
}

}  // namespace
}  // namespace kestrodyn::logo::testing
