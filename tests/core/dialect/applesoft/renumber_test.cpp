// RENUMBER, REORGANIZE and DEL: the program they leave, its image in memory, and what they refuse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dialect/dialect.h"
#include "program_fixture.h"

namespace kestrodyn::applesoft::testing {
namespace {

// Runs the line-editing commands against small programs and checks three things after each: what
// was printed, how the program lists, and whether memory holds the same program. Store puts in a
// fresh program, Say runs the command on a cleared screen, Program lists the result and
// ImageMatches compares memory with a new encoding of it. Refused commands go through the same
// checks, since they have to leave both program and image as they were.
class RenumberTest : public ProgramFixture {
 protected:
  void Store(const std::vector<std::string>& lines) {
    ent->Clear();
    Type("NEW");
    for (const auto& l : lines) Type(l);
  }
  // The program as it lists, lines joined by "|".
  std::string Program() {
    std::string out;
    const auto code = ent->GetCode();
    for (const auto& [number, line] : *code.C) {
      out += (out.empty() ? "" : "|") + std::to_string(number);
      // Tokens are listed with spaces between them and statements with a spaced colon, which is
      // why expected texts read "1000 , 1010" and not "1000,1010".
      for (size_t s = 0; s < line.size(); ++s) out += (s ? " : " : " ") + dialect::TokenListAsString(line[s]);
    }
    return out;
  }
  // Whether memory holds the image of the program as it is now.
  bool ImageMatches() {
    const auto image = dialect->GetMemoryRepresentation(ent->GetCode());
    // The word at the program start holds the address just past the image. Checking it first
    // catches a wrong length, which comparing words alone would miss when stale ones follow; for
    // an empty program it is the start plus 1.
    if (ent->GetMemory(kDefaultProgramStart) != kDefaultProgramStart + 1 + image.size()) return false;
    for (size_t i = 0; i < image.size(); ++i)
      if (ent->GetMemory(kDefaultProgramStart + 1 + static_cast<int64_t>(i)) != image[i]) return false;
    return true;
  }
};

TEST_F(RenumberTest, RenumberFollowsTheLinesThatGotoThenAndElseName) {
  Store({"10 GOTO 30", "20 IF X THEN 10 ELSE 30", "30 END"});
  EXPECT_EQ(Say("RENUMBER 100,10"), "");
  EXPECT_EQ(Program(), "100 GOTO 120|110 IF X THEN 100 ELSE 120|120 END");
  EXPECT_TRUE(ImageMatches());
  EXPECT_EQ(ent->GetMemory(kDefaultProgramStart + 1), 100u);
}

TEST_F(RenumberTest, StartAndStepComeFromTheirExpressionsOrTheDefaults) {
  // GOSUB 99 names a line that does not exist, so its number has to stay 99 under each
  // renumbering.
  const std::vector<std::string> program = {"5 GOTO 30", "7 GOSUB 99", "30 ON X GOTO 5,7"};
  struct Case {
    std::string command, want;
  } cases[] = {
      {.command = "RENUMBER", .want = "1000 GOTO 1020|1010 GOSUB 99|1020 ON X GOTO 1000 , 1010"},
      {.command = "RENUMBER 100", .want = "100 GOTO 120|110 GOSUB 99|120 ON X GOTO 100 , 110"},
      {.command = "RENUMBER 100,5", .want = "100 GOTO 110|105 GOSUB 99|110 ON X GOTO 100 , 105"},
      {.command = "RENUMBER 10*10,S", .want = "100 GOTO 102|101 GOSUB 99|102 ON X GOTO 100 , 101"},
      {.command = "RENUMBER ,20", .want = "1000 GOTO 1040|1020 GOSUB 99|1040 ON X GOTO 1000 , 1020"},
      {.command = "RENUMBER 63990,4", .want = "63990 GOTO 63998|63994 GOSUB 99|63998 ON X GOTO 63990 , 63994"},
  };
  for (const Case& c : cases) {
    Store(program);
    // Set after Store, whose NEW would clear it; the case with step S counts 100, 101, 102.
    Type("S=1");
    EXPECT_EQ(Say(c.command), "") << c.command;
    EXPECT_EQ(Program(), c.want) << c.command;
    EXPECT_TRUE(ImageMatches()) << c.command;
  }
}

TEST_F(RenumberTest, NumbersThatCannotBeLineNumbersChangeNothing) {
  const std::vector<std::string> program = {"10 GOTO 30", "20 PRINT", "30 END"};
  const std::string kept = "10 GOTO 30|20 PRINT|30 END";
  // A step of 0 would give all lines one number. With 63990,5 the start is valid, but the third
  // line would be 63990 + 2 * 5 = 64000, one past the limit, so the last number has to be checked
  // before a line is moved. A step of 4 ends at 63998 and is accepted above.
  struct Case {
    std::string command, message;
  } cases[] = {
      {.command = "RENUMBER 1,0", .message = "?ILLEGAL QUANTITY ERROR"},
      {.command = "RENUMBER 100,-10", .message = "?ILLEGAL QUANTITY ERROR"},
      {.command = "RENUMBER -1", .message = "?ILLEGAL QUANTITY ERROR"},
      {.command = "RENUMBER 64000", .message = "?ILLEGAL QUANTITY ERROR"},
      {.command = "RENUMBER 63990,5", .message = "?ILLEGAL QUANTITY ERROR"},
      {.command = "RENUMBER 1/0", .message = "?DIVIDE BY ZERO ERROR"},
      {.command = "REORGANIZE 100,0", .message = "?ILLEGAL QUANTITY ERROR"},
      {.command = "REORGANIZE 63990,5", .message = "?ILLEGAL QUANTITY ERROR"},
  };
  for (const Case& c : cases) {
    Store(program);
    EXPECT_EQ(Say(c.command), c.message) << c.command;
    EXPECT_EQ(Program(), kept) << c.command;
    EXPECT_TRUE(ImageMatches()) << c.command;
  }
}

TEST_F(RenumberTest, ReorganizePutsEveryStatementOnItsOwnLine) {
  Store({"10 A=1:B=2", "20 GOTO 10"});
  EXPECT_EQ(Say("REORGANIZE 100,10"), "");
  EXPECT_EQ(Program(), "100 A = 1|110 B = 2|120 GOTO 100");
  EXPECT_TRUE(ImageMatches());
  EXPECT_EQ(RunProgram({}), "");
}

TEST_F(RenumberTest, ReorganizeMovesWhatFollowsAnIfIntoASubroutine) {
  Store({"10 IF X THEN PRINT \"A\":PRINT \"B\"", "20 PRINT \"C\"", "30 END"});
  EXPECT_EQ(Say("REORGANIZE 10,10"), "");
  // What follows THEN on a line runs only if the condition holds, so giving PRINT "B" a line of
  // its own would make it unconditional. The statements go behind the last line as a subroutine
  // instead, and END at 30 keeps the run from falling into it.
  EXPECT_EQ(Program(),
            "10 IF X THEN GOSUB 40|20 PRINT \"C\"|30 END|40 PRINT \"A\"|50 PRINT \"B\"|60 RETURN");
  Type("X=1");
  // X has to keep its value through this start; with X at 0 the IF would fail and only C would be
  // printed.
  ent->Run(true);
  Home();
  Drive();
  EXPECT_EQ(ScreenText(), "A|B|C");
}

TEST_F(RenumberTest, DelRemovesARangeOfLinesAndRewritesTheImage) {
  const std::vector<std::string> program = {"10 PRINT 1", "15 PRINT 2", "20 PRINT 3", "30 PRINT 4"};
  // Rows that leave out the message expect nothing on the screen. A range includes both ends, so
  // 10,20 also takes 15, and a range without lines is no error, while a reversed one is.
  struct Case {
    std::string command{}, message{}, want{};
  } cases[] = {
      {.command = "DEL 10", .want = "15 PRINT 2|20 PRINT 3|30 PRINT 4"},
      {.command = "DEL 10,20", .want = "30 PRINT 4"},
      {.command = "DEL 10,15,20", .want = "30 PRINT 4"},
      {.command = "DEL 40,50", .want = "10 PRINT 1|15 PRINT 2|20 PRINT 3|30 PRINT 4"},
      {.command = "DEL 20,10", .message = "?SYNTAX ERROR", .want = "10 PRINT 1|15 PRINT 2|20 PRINT 3|30 PRINT 4"},
      {.command = "DEL A$", .message = "?SYNTAX ERROR", .want = "10 PRINT 1|15 PRINT 2|20 PRINT 3|30 PRINT 4"},
      {.command = "DEL -1", .message = "?SYNTAX ERROR", .want = "10 PRINT 1|15 PRINT 2|20 PRINT 3|30 PRINT 4"},
      {.command = "DEL", .message = "?DEL EXPECTS AT LEAST 1 PARAMETER",
       .want = "10 PRINT 1|15 PRINT 2|20 PRINT 3|30 PRINT 4"},
  };
  for (const Case& c : cases) {
    Store(program);
    EXPECT_EQ(Say(c.command), c.message) << c.command;
    EXPECT_EQ(Program(), c.want) << c.command;
    EXPECT_TRUE(ImageMatches()) << c.command;
  }
}

TEST_F(RenumberTest, AnEmptyProgramStaysEmpty) {
  Store({});
  // With no line to number, the commands succeed silently and still leave a valid end word.
  EXPECT_EQ(Say("RENUMBER"), "");
  EXPECT_EQ(Say("REORGANIZE"), "");
  EXPECT_EQ(Program(), "");
  EXPECT_TRUE(ImageMatches());
}

}  // namespace
}  // namespace kestrodyn::applesoft::testing
