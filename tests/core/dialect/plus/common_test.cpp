// The shared steps of the network, file and view commands in an Applesoft slot: variables written by the dialect's
// own rules, a jump that starts the program at its line, full names that never leave their root, and service text
// that cannot start a DOS command.
#include <gtest/gtest.h>

#include <string>

#include "core/dialect/plus/plus_common.h"
#include "core/dialect/reported.h"
#include "plus_fixture.h"
#include "support/assert_ok.h"

namespace kestrodyn::plus {
namespace {

using types::NewToken;
using types::TokenType;

class CommonTest : public testing::PlusFixture {
 protected:
  // A helper that returns a value cannot use the ASSERT macros, so a failed evaluation is recorded
  // as a test failure and "(none)" stands in when there is no token.
  std::string Value(const std::string& expression) {
    auto [v, err] = Eval(expression);
    EXPECT_OK(err) << expression;
    return v ? v->Content : "(none)";
  }
};

// Names are given in lower case and read back in capitals, so they must reach the same variable.
// The text holds a colon, which separates statements in a typed line; it arrives whole only if the
// value is passed on as a token.
TEST_F(CommonTest, AssignmentsFollowTheDialectsRulesAndAFailedOneChangesNothing) {
  AssignVariable(*ent, "s$", NewToken(TokenType::STRING, "tok:en"));
  AssignVariable(*ent, "n", NewToken(TokenType::NUMBER, "42"));
  EXPECT_EQ(Value("S$"), "tok:en");
  EXPECT_EQ(Value("N"), "42");

  Type("DIM R$(3)");
  // An array element is passed as the tokens a program line would hold, name, bracket, index,
  // bracket, so the dialect itself works out the subscript.
  types::TokenList element;
  element.Push(NewToken(TokenType::VARIABLE, "r$"));
  element.Push(NewToken(TokenType::OBRACKET, "("));
  element.Push(NewToken(TokenType::NUMBER, "2"));
  element.Push(NewToken(TokenType::CBRACKET, ")"));
  AssignTokens(*ent, element, NewToken(TokenType::STRING, "ann"));
  EXPECT_EQ(Value("R$(2)"), "ann");

  // A text into a number variable is the dialect's type mismatch: ignored, the old value kept.
  Home();
  // The screen was cleared just before, so an error message from this assignment would be seen.
  AssignVariable(*ent, "n", NewToken(TokenType::STRING, "x"));
  EXPECT_EQ(Value("N"), "42");
  EXPECT_TRUE(Screen().empty()) << Screen()[0];
}

TEST_F(CommonTest, AJumpFromThePromptRunsTheProgramFromThatLineAndAMissingLineDoesNothing) {
  Type("10 PRINT \"A\"");
  Type("20 PRINT \"B\"");
  Home();
  JumpToLine(*ent, 20);
  Drive();
  ASSERT_FALSE(Screen().empty());
  EXPECT_EQ(Screen()[0], "B");

  Home();
  JumpToLine(*ent, 15);
  Drive();
  EXPECT_TRUE(Screen().empty());
  EXPECT_NE(ent->GetState(), types::EntityState::RUNNING);
}

// A name with a leading slash ignores the working directory and keeps its slash in the full name,
// while the path part drops it. A climb is refused even if it would end below the root, as with
// a/../../b, and the directory is checked like the name. Dots inside a name, as in a..b, are
// ordinary characters.
TEST(FullNameTest, RelativeNamesJoinTheWorkingDirectoryAndNothingClimbsOut) {
  const struct {
    const char* dir;
    const char* name;
    const char* full;  // "" for "Invalid path"
    const char* path = "";
    const char* file = "";
  } cases[] = {
      {.dir = "", .name = "data", .full = "/data", .path = "", .file = "data"},
      {.dir = "/local/", .name = "data", .full = "local/data", .path = "local", .file = "data"},
      {.dir = "local/games", .name = "x.apl", .full = "local/games/x.apl", .path = "local/games", .file = "x.apl"},
      {.dir = "/local/", .name = "/local/data", .full = "/local/data", .path = "local", .file = "data"},
      {.dir = "//", .name = "a/b", .full = "/a/b", .path = "a", .file = "b"},
      {.dir = "/local/", .name = "../x", .full = ""},
      {.dir = "/local/", .name = "a/../../b", .full = ""},
      {.dir = "/local/", .name = "/../etc/passwd", .full = ""},
      {.dir = "/local/../..", .name = "x", .full = ""},
      {.dir = "/local/", .name = "a..b", .full = "local/a..b", .path = "local", .file = "a..b"},
  };
  for (const auto& c : cases) {
    auto got = FullName(c.dir, c.name);
    if (!*c.full) {
      EXPECT_EQ(got.Err().Text(), "Invalid path") << c.dir << " " << c.name;
      continue;
    }
    ASSERT_OK(got) << c.dir << " " << c.name;
    EXPECT_EQ(got->Full, c.full) << c.name;
    EXPECT_EQ(got->Path, c.path) << c.name;
    EXPECT_EQ(got->File, c.file) << c.name;
  }
  // The length is given explicitly because a plain literal would end at the zero byte and the name
  // would pass as "a".
  EXPECT_EQ(FullName("/local/", std::string("a\0b", 3)).Err().Text(), "Invalid path");
}

TEST_F(CommonTest, AFailureIsPrintedOnceAndServiceTextKeepsOnlyItsLineBreaks) {
  // The returned error is marked as reported, which tells callers that the message is already on
  // the screen.
  EXPECT_TRUE(dialect::IsReported(PrintFailure(*ent, "FILE NOT OPEN")));
  EXPECT_EQ(Shown("FILE NOT OPEN"), 1);

  const struct {
    std::string in, want;
  } cases[] = {
      {.in = "Hi\r\nthere", .want = "Hi\r\nthere"},
      {.in = "a\x04" "BSAVE X,A0,L9\nb", .want = "aBSAVE X,A0,L9\nb"},
      {.in = "\x07\x1b[2J\t\x7f!", .want = "[2J!"},
      {.in = "caf\xc3\xa9 \xc2\x88x", .want = "caf\xc3\xa9 x"},
  };
  // Control-D, which starts a DOS command in printed output, is dropped and the words after it
  // stay as plain text. The same goes for escape, bell, tab and delete, and for U+0088, a control
  // character in two UTF-8 bytes, while the accented letter next to it is kept.
  for (const auto& c : cases) EXPECT_EQ(PrintableServiceText(c.in), c.want) << c.want;
}

}  // namespace
}  // namespace kestrodyn::plus
