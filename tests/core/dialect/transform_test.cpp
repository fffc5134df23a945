// Renumbering with jump targets and taking lines apart.
#include "core/dialect/transform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "dialect_test_util.h"

namespace kestrodyn::dialect {
namespace {

using types::Algorithm;
using types::NewToken;
using types::TokenType;

// Checks the two program rewrites by comparing listings as text: renumbering, which carries jump
// targets along, and decolon, which spreads the statements of a line over lines of their own.
// Program tokenizes typed lines with the fixture's dialect and splits them at ":" into the
// Algorithm both rewrites take. The free functions do the main tests, and the Dialecter interface
// is tried once for each. The expected text also depends on the listing form, with two blanks
// after the number and "\r\n" after each line.
class Transform : public ::testing::Test {
 protected:
  Transform() {
    testing::AddBasicCommands(d);
    // Words the dialect does not know would be tokenized as plain names, and the rewrites would
    // then find no IF, THEN or GOSUB. The commands never run, so one that does nothing is enough.
    for (const char* k : {"gosub", "if", "then", "return", "on"})
      d.AddCommand(k, std::make_shared<testing::NopCommand>());
  }
  // Numbered lines as typed, statements split at ":".
  Algorithm Program(std::initializer_list<std::string> lines) {
    Algorithm code;
    for (const auto& text : lines) {
      auto tl = d.Tokenize(runestring::Cast(text));
      // Shift takes the number off the list, so it becomes the line's key and is not part of the
      // first statement. Every line given to Program must therefore begin with one.
      const int64_t number = tl->Shift()->AsInteger();
      types::Line line;
      for (auto& part : d.SplitOnToken(*tl, *NewToken(TokenType::SEPARATOR, ":")))
        line.Push(types::Statement(std::move(part)));
      code.Put(number, std::move(line));
    }
    return code;
  }
  Dialect d;
};

TEST_F(Transform, RenumberRewritesJumpTargets) {
  struct Case {
    const char* name;
    std::initializer_list<std::string> lines;
    // Cases that leave these out are renumbered to 10, 20, 30.
    int64_t start = 10, step = 10;
    std::string want;
  };
  const Case cases[] = {
      {.name = "targets follow their lines",
       .lines = {"5 GOTO 30", "7 GOTO 7", "30 IF X THEN 7"},
       .want = "10  GOTO 30\r\n20  GOTO 20\r\n30  IF X THEN 20\r\n"},
      {.name = "no such line, fractions, and numbers not right after THEN stay",
       .lines = {"5 GOTO 99", "7 GOTO 7.5", "9 IF X THEN PRINT 7"},
       .want = "10  GOTO 99\r\n20  GOTO 7.5\r\n30  IF X THEN PRINT 7\r\n"},
      {.name = "every whole number after GOSUB",
       .lines = {"5 ON X GOSUB 5,7,8", "7 PRINT 1"},
       .start = 100,
       .step = 5,
       .want = "100  ON X GOSUB 100, 105, 8\r\n105  PRINT 1\r\n"},
      {.name = "a step below 1 changes nothing",
       .lines = {"5 GOTO 7", "7 END"},
       .step = 0,
       .want = "5  GOTO 7\r\n7  END\r\n"},
      {.name = "a negative step changes nothing",
       .lines = {"5 GOTO 7", "7 END"},
       .step = -10,
       .want = "5  GOTO 7\r\n7  END\r\n"},
      {.name = "numbers past int64 change nothing",
       .lines = {"5 GOTO 7", "7 END"},
       .start = 9223372036854775800,
       .want = "5  GOTO 7\r\n7  END\r\n"},
  };
  for (const auto& c : cases) {
    const Algorithm code = Program(c.lines);
    // Taken before the call because tokens are held by pointer: a target rewritten in place would
    // also change the program passed in.
    const std::string before = code.String();
    EXPECT_EQ(RenumberProgram(code, c.start, c.step).String(), c.want) << c.name;
    EXPECT_EQ(code.String(), before) << c.name << ": the given program reads as before";
  }
  interfaces::Dialecter& asInterface = d;
  EXPECT_EQ(asInterface.Renumber(Program({"5 GOTO 7", "7 END"}), 1, 1).String(), "1  GOTO 2\r\n2  END\r\n");
  EXPECT_EQ(asInterface.Decolon(Program({"5 GOTO 7 : END", "7 END"}), 1, 1, true).String(),
            "1  GOTO 3\r\n2  END\r\n3  END\r\n");
}

TEST_F(Transform, DecolonEdgeCases) {
  struct Case {
    const char* name;
    std::initializer_list<std::string> lines;
    bool ifToSub = true;
    std::string want;
  };
  const Case cases[] = {
      {.name = "plain statements",
       .lines = {"1 PRINT 1 : PRINT 2 : END"},
       .want = "10  PRINT 1\r\n20  PRINT 2\r\n30  END\r\n"},
      {.name = "IF body into a GOSUB block",
       .lines = {"1 IF A THEN PRINT 1 : PRINT 2"},
       .want = "10  IF A then gosub 20\r\n20  PRINT 1\r\n30  PRINT 2\r\n40  return\r\n"},
      {.name = "THEN line number: GOTO both ways, no RETURN",
       .lines = {"1 IF A THEN 50 : PRINT 2", "50 END"},
       .want = "10  IF A then goto 30\r\n20  END\r\n30  goto 20\r\n40  PRINT 2\r\n"},
      {.name = "rest ending in GOTO",
       .lines = {"1 IF A THEN PRINT 1 : GOTO 1"},
       .want = "10  IF A then goto 20\r\n20  PRINT 1\r\n30  GOTO 10\r\n"},
      {.name = "second THEN stays with the consequence",
       .lines = {"1 IF A THEN IF B THEN PRINT 1 : PRINT 2"},
       .want = "10  IF A then gosub 20\r\n20  IF B then PRINT 1\r\n30  PRINT 2\r\n40  return\r\n"},
      {.name = "IF last on its line",
       .lines = {"1 PRINT 1 : IF A THEN PRINT 2"},
       .want = "10  PRINT 1\r\n20  IF A THEN PRINT 2\r\n"},
      {.name = "single IF line", .lines = {"1 IF A THEN PRINT 2"}, .want = "10  IF A THEN PRINT 2\r\n"},
      {.name = "IF without THEN keeps the rest",
       .lines = {"1 PRINT 0 : IF A GOTO 50 : PRINT 2", "50 END"},
       .want = "10  PRINT 0\r\n20  IF A GOTO 30 : PRINT 2\r\n30  END\r\n"},
      {.name = "without if-to-subroutine",
       .lines = {"1 IF A THEN PRINT 1 : PRINT 2"},
       .ifToSub = false,
       .want = "10  IF A THEN PRINT 1\r\n20  PRINT 2\r\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DecolonProgram(d, Program(c.lines), 10, 10, c.ifToSub).String(), c.want) << c.name;
}

// Every PRINT of three 150-statement lines (two of them IF lines) survives
// once, the plain line's in order, and each IF reaches its own block.
TEST_F(Transform, DecolonOfLongLinesLosesNothing) {
  // Joins count PRINT statements with no colon before the first: many(0, 3) gives "PRINT 0 : PRINT
  // 1 : PRINT 2".
  auto many = [](int first, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += (i ? " : PRINT " : "PRINT ") + std::to_string(first + i);
    return s;
  };
  const Algorithm code =
      Program({"10 " + many(0, 150), "20 IF A THEN " + many(1000, 150), "30 IF B THEN " + many(2000, 150)});
  Algorithm out = DecolonProgram(d, code, 1, 1, true);
  std::map<std::string, int> seen;
  std::vector<std::string> order;
  std::map<std::string, int64_t> gosubs;
  // Lines are visited in number order, which the order check below relies on. Each line must hold
  // exactly one statement, since only line[0] is looked at.
  for (const auto& [n, line] : *out.C) {
    ASSERT_EQ(line.size(), 1u) << n;
    const std::string text = TokenListAsString(line[0]);
    seen[text]++;
    order.push_back(text);
    // The first four characters, "IF A" or "IF B", tell the two apart, and the last token is the
    // line number its GOSUB jumps to.
    if (text.starts_with("IF")) gosubs[text.substr(0, 4)] = line[0].Content.back()->AsInteger();
  }
  for (int base : {0, 1000, 2000})
    for (int i = 0; i < 150; ++i) EXPECT_EQ(seen["PRINT " + std::to_string(base + i)], 1) << base + i;
  for (int i = 0; i < 150; ++i) ASSERT_EQ(order[i], "PRINT " + std::to_string(i));
  // One for each IF block. TokenListAsString writes keywords in upper case, so the inserted
  // "return" is counted under this spelling.
  EXPECT_EQ(seen["RETURN"], 2);
  ASSERT_EQ(gosubs.size(), 2u);
  EXPECT_EQ(TokenListAsString(out.Get(gosubs["IF A"]).first[0]), "PRINT 1000");
  EXPECT_EQ(TokenListAsString(out.Get(gosubs["IF B"]).first[0]), "PRINT 2000");
  // With a step of 1 the line before a block is its number less 1. The plain line fills 1 to 150
  // and the IFs 151 and 152, so the first block runs from 153 to its RETURN at 303 and the second
  // starts at 304.
  EXPECT_EQ(TokenListAsString(out.Get(gosubs["IF B"] - 1).first[0]), "RETURN") << "the first block ends before";
}

}  // namespace
}  // namespace kestrodyn::dialect
