// The shell's line parser: numbered lines into the program, other lines into
// the direct program.
#include <gtest/gtest.h>

#include <string>

#include "shell/shell_fixture.h"
#include "support/assert_ok.h"

namespace kestrodyn::shell::testing {
namespace {

// Feeds typed lines to Parse and checks where they end up: in the stored program, in the direct
// program, or refused with an error. Stored reads a program line back as text, so the tests can
// compare statements without looking at tokens. The interpreter's state is checked as well, since
// storing a line leaves it STOPPED and a direct line sets it RUNNING_INTERACTIVE.
class ShellParser : public ShellFixture {
 protected:
  // The statements of a stored line, each as its tokens' texts.
  std::vector<std::string> Stored(int64_t number) {
    std::vector<std::string> out;
    auto [line, ok] = real->GetCode().Get(number);
    // The marker keeps a missing line apart from one that exists but holds no statements.
    if (!ok) return {"(none)"};
    for (const auto& st : line) {
      out.push_back(dialect::TokenListAsString(st));
      EXPECT_FALSE(st.Open);
    }
    return out;
  }
};

TEST_F(ShellParser, NumberedLines) {
  const struct {
    const char* line;
    int64_t number;
    std::vector<std::string> want;
  } cases[] = {
      {.line = R"(10 display "hi")", .number = 10, .want = {R"(DISPLAY "hi")"}},
      {.line = R"(20 : display "hi")", .number = 20, .want = {"REM", R"(DISPLAY "hi")"}},
      {.line = "30 :", .number = 30, .want = {"REM", "REM"}},
      {.line = R"(1.7 display "x")", .number = 1, .want = {R"(DISPLAY "x")"}},
      {.line = R"(-5 display "x")", .number = -5, .want = {R"(DISPLAY "x")"}},
      {.line = "2147483647 cls", .number = 2147483647, .want = {"CLS"}},
  };
  for (const auto& c : cases) {
    // Starting from EMPTY shows that Parse itself sets STOPPED.
    real->SetState(EntityState::EMPTY);
    ASSERT_OK(shell->Parse(*real, c.line)) << c.line;
    EXPECT_EQ(Stored(c.number), c.want) << c.line;
    EXPECT_EQ(real->GetState(), EntityState::STOPPED) << c.line;
  }
  // A number alone deletes its line, here the one stored by the first case. For 11, which was
  // never stored, it changes nothing.
  ASSERT_OK(shell->Parse(*real, "10"));
  EXPECT_EQ(Stored(10), std::vector<std::string>{"(none)"});
  const int before = real->GetCode().Size();
  ASSERT_OK(shell->Parse(*real, "11"));
  EXPECT_EQ(real->GetCode().Size(), before);
  ASSERT_OK(shell->Parse(*real, "   "));
  EXPECT_EQ(real->GetCode().Size(), before);
}

// "nan", "inf" and 1e30 lex as numbers, but no line can be numbered so.
TEST_F(ShellParser, LineNumbersOutOfRangeAreSyntaxErrors) {
  // 2147483648 is one past the largest number accepted above. -2147483648.5 is refused although
  // cutting its fraction would bring it into 32-bit range.
  for (const char* line : {"nan cls", "inf cls", "-inf cls", "1e30 cls", "2147483648 cls", "-2147483648.5 cls"}) {
    real->SetState(EntityState::STOPPED);
    EXPECT_EQ(shell->Parse(*real, line), Error("SYNTAX ERROR")) << line;
    EXPECT_EQ(real->GetCode().Size(), 0) << line;
    EXPECT_EQ(Screen().back(), "error: SYNTAX ERROR") << line;
  }
}

TEST_F(ShellParser, DirectLinesReplaceTheDirectProgram) {
  ASSERT_OK(shell->Parse(*real, "10 cls"));
  ASSERT_OK(shell->Parse(*real, R"(display "a" : : display "b")"));
  auto direct = real->GetDirectAlgorithm();
  ASSERT_EQ(direct.Size(), 1);
  auto [line, ok] = direct.Get(999);
  ASSERT_TRUE(ok);
  // Three statements were typed but two remain: a direct line drops the empty one instead of
  // storing REM.
  ASSERT_EQ(line.size(), 2u);
  EXPECT_EQ(dialect::TokenListAsString(line[1]), R"(DISPLAY "b")");
  EXPECT_EQ(*real->GetLPC(), (types::CodeRef{.Line = 999}));
  EXPECT_EQ(real->GetState(), EntityState::RUNNING_INTERACTIVE);

  ASSERT_OK(shell->Parse(*real, ":"));
  // The earlier value is a copy, so it has to be fetched again to see the new line.
  direct = real->GetDirectAlgorithm();
  ASSERT_EQ(direct.Size(), 1);
  EXPECT_TRUE(direct.Get(999).first.empty()) << "nothing of the earlier line remains";
  EXPECT_EQ(Stored(10), std::vector<std::string>{"CLS"}) << "the stored program is untouched";
}

}  // namespace
}  // namespace kestrodyn::shell::testing
