// PRINT, TYPE and SHOW: segments, line ends, the BASIC number form, pacing on the injected clock, errors.
#include <string>
#include <utility>
#include <vector>

#include "core/dialect/logo/standard_command_print.h"
#include "value_fixture.h"

namespace kestrodyn::logo::testing {
namespace {

struct PrintCase {
  const char* line;
  Rows printed;
  std::pair<int64_t, int64_t> cursor;  // where the output left the cursor
};

TEST_F(LogoValueTest, PrintSegmentsAndLineEnds) {
  const PrintCase cases[] = {
      {.line = "print", .printed = {}, .cursor = {0, 1}},
      {.line = "type", .printed = {}, .cursor = {0, 0}},
      {.line = "print 1;", .printed = {"1"}, .cursor = {1, 0}},
      // The TAB goes to the next tab stop, 16 columns apart.
      {.line = "print 1,", .printed = {"1"}, .cursor = {16, 0}},
      {.line = "print ; 2", .printed = {"2"}, .cursor = {0, 1}},
      {.line = "print 1, 2", .printed = {"1               2"}, .cursor = {0, 1}},
      {.line = "type 1, 2", .printed = {"1               2"}, .cursor = {17, 0}},
      // Quoted words side by side print back to back.
      {.line = "print \"a \"b", .printed = {"ab"}, .cursor = {0, 1}},
      {.line = "type \"a \"b", .printed = {"ab"}, .cursor = {2, 0}},
      // After a reporter's name the ";" belongs to its segment: nothing splits, so the line ends.
      {.line = "print 3;", .printed = {"3"}, .cursor = {1, 0}},
      {.line = "print sum 1 2;", .printed = {"3"}, .cursor = {0, 1}},
      // A list prints without its brackets, a quoted word inside it in quotes, a nested list in its brackets.
      {.line = "print [\"a b [c] d]", .printed = {"\"a\" b [c] d"}, .cursor = {0, 1}},
      {.line = "print [[] [[x] y]]", .printed = {"[] [[x] y]"}, .cursor = {0, 1}},
      {.line = "print se [a] \"b", .printed = {"a b"}, .cursor = {0, 1}},
  };
  for (const PrintCase& c : cases) {
    EXPECT_EQ(Printed(c.line), c.printed) << c.line;
    EXPECT_EQ(Cursor(), c.cursor) << c.line;
  }
}

TEST_F(LogoValueTest, PrintWritesNumbersInTheBasicForm) {
  const std::pair<const char*, const char*> cases[] = {
      {"3", "3"},
      {"0.5", ".5"},
      {"-0.25", "-.25"},
      {"2 / 3", ".666666667"},
      {"12345.678901", "12345.6789"},
      {"1e8", "100000000"},
      {"1.23456789012e11", "1.23456789e+11"},
      {"1e9", "1e+09"},
      {"0.00125", "1.25e-03"},
      {"0.01", ".01"},
      {"1.5e20", "1.5e+20"},
      // A reporter's number is printed the same way, though it holds every digit.
      {"product 1e20 10", "1e+21"},
      {"sum 0.1 0.2", ".3"},
  };
  for (const auto& [number, text] : cases) EXPECT_EQ(Printed(std::string("print ") + number), Rows{text}) << number;
}

TEST_F(LogoValueTest, ShowWritesValuesAsSource) {
  const std::pair<const char*, const char*> cases[] = {
      {"show list \"a ( list \"b )", "[\"a [\"b]]"},
      {"show [a [b c] [] d]", "[a [b c] [] d]"},
      // Numbers unformatted, quoted words without quotes; only WORD words get one.
      {"show 0.5", "0.5"},
      {"show \"abc", "abc"},
      {"show word \"ab \"cd", "\"abcd"},
      {"show [a] [b]", "[[a] [b]]"},
  };
  for (const auto& [line, text] : cases) EXPECT_EQ(Printed(line), Rows{text}) << line;
}

TEST_F(LogoValueTest, TheFirstErrorIsReportedAndPrintedTextStays) {
  const struct {
    const char* line;
    Rows printed;
  } cases[] = {
      {.line = "print :zz; 5", .printed = {"NO SUCH VARIABLE :ZZ"}},
      {.line = "print :zz, 5", .printed = {"NO SUCH VARIABLE :ZZ"}},
      {.line = "print 1; :zz; 2", .printed = {"1", "NO SUCH VARIABLE :ZZ"}},
      {.line = "print \"a :zz", .printed = {"a", "NO SUCH VARIABLE :ZZ"}},
      {.line = "show :zz", .printed = {"NO SUCH VARIABLE :ZZ"}},
      {.line = "show", .printed = {"I NEED A VALUE"}},
      {.line = "print intquotient 1 0", .printed = {"DIVIDE BY ZERO ERROR"}},
  };
  for (const auto& c : cases) {
    dialect->reported.clear();
    EXPECT_EQ(Printed(c.line), c.printed) << c.line;
    EXPECT_EQ(dialect->reported.size(), 1u) << c.line;
  }
}

TEST_F(LogoValueTest, PrintAndTypeAreOneTypeAndShowAnother) {
  for (const char* word : {"print", "pr", "type"}) {
    auto* cmd = dynamic_cast<StandardCommandPRINT*>(dialect->Commands.Get(word).get());
    ASSERT_NE(cmd, nullptr) << word;
    EXPECT_EQ(cmd->NoNL, std::string(word) == "type") << word;
  }
  EXPECT_NE(dialect->Commands.Get("print"), dialect->Commands.Get("pr"));
  EXPECT_NE(dynamic_cast<StandardCommandSHOW*>(dialect->Commands.Get("show").get()), nullptr);
}

// The statement alone, run once, so that only PRINT's pauses move the clock.
class LogoPacingTest : public LogoValueTest {
 protected:
  int64_t MicrosToRun(const std::string& line) {
    ent->SetState(EntityState::RUNNING_INTERACTIVE);
    const int64_t start = clock.now;
    EXPECT_FALSE(dialect->ExecuteDirectCommand(*Read(line), *ent, std::make_shared<types::Algorithm>(),
                                               std::make_shared<types::CodeRef>()));
    return (clock.now - start) / 1000;
  }
};

TEST_F(LogoPacingTest, EachCharacterWaitsForTheSpeed) {
  const struct {
    int64_t speed;
    int64_t perChar;
  } cases[] = {{.speed = 128, .perChar = 11'022},
               {.speed = 1, .perChar = 399'843},
               {.speed = 254, .perChar = 1'604},
               {.speed = 255, .perChar = 0},
               {.speed = 256, .perChar = 0}};
  for (const auto& c : cases) {
    ent->SetSpeed(c.speed);
    // "ab", TAB, "c", CR and LF; a character of two bytes waits once.
    EXPECT_EQ(MicrosToRun("print \"ab, \"c"), 6 * c.perChar) << c.speed;
    EXPECT_EQ(MicrosToRun("type \"é"), c.perChar) << c.speed;
  }
}

TEST_F(LogoPacingTest, ARestartOrABreakEndsTheOutput) {
  apple2helpers::Clearscreen(*ent);
  mm->IntSetSlotRestart(0, true);
  for (const int64_t speed : {1, 256}) {
    ent->SetSpeed(speed);
    EXPECT_EQ(MicrosToRun("print \"abc"), 0) << speed;
    EXPECT_EQ(Screen(), Rows{}) << speed;
  }
  // A long value is written in pieces, and a restart ends it after the first.
  ent->SetData(":big", NewList(std::vector<TokenPtr>(100'000, Word("w"))));
  MicrosToRun("show :big");
  const Rows shown = Screen();
  ASSERT_FALSE(shown.empty());
  EXPECT_NE(shown.back().back(), ']');
  mm->IntSetSlotRestart(0, false);
  apple2helpers::Clearscreen(*ent);

  // The break key stays in the buffer for the run loop to act on.
  Type("make \"doubled \"w repeat 60 [make \"doubled list :doubled :doubled]");
  ent->SetSpeed(1);
  ent->SetBreakable(true);
  mm->KeyBufferAdd(0, 3);
  EXPECT_EQ(MicrosToRun("print \"abc"), 0);
  EXPECT_EQ(Screen(), Rows{});
  EXPECT_TRUE(mm->KeyBufferHasBreak(0));
  // SHOW too: a list doubled 60 times, 2^60 words, ends after its first piece.
  MicrosToRun("show :doubled");
  ASSERT_FALSE(Screen().empty());
  EXPECT_NE(Screen().back().back(), ']');
  EXPECT_TRUE(mm->KeyBufferHasBreak(0));
}

}  // namespace
}  // namespace kestrodyn::logo::testing
