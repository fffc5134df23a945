// The Integer BASIC tokenizer: keywords split off as they are spelt, the words that wait, numbers cut off what
// follows them, merged tokens, raw text after REM, open literals and words that fit no rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dialect/appleinteger/dialect_appleinteger.h"
#include "core/dialect/applesoft/dialect_applesoft.h"
#include "core/types/token_type.h"
#include "runestring/rune_string.h"

namespace kestrodyn::appleinteger::testing {
namespace {

using types::TokenType;

std::string integerTypeName(TokenType t) {
  switch (t) {
    case TokenType::UNKNOWN: return "UNKNOWN";
    case TokenType::CBRACKET: return "CBRACKET";
    case TokenType::RAWTEXT: return "RAWTEXT";
    default: return t == applesoft::kLabelTokenType ? "LABEL" : types::String(t);
  }
}

// "TYPE text" for every token.
std::vector<std::string> lexInteger(DialectAppleInteger& d, const std::string& line) {
  auto tl = d.Tokenize(runestring::Cast(line));
  EXPECT_TRUE(tl->Open);
  std::vector<std::string> out;
  for (const auto& t : tl->Content) out.push_back(integerTypeName(t->Type) + " " + t->Content);
  return out;
}

struct LexCase {
  std::string line;
  std::vector<std::string> want;
};

TEST(AppleIntegerTokenizer, Lines) {
  auto d = NewDialectAppleInteger();
  const LexCase cases[] = {
      {.line = "PRINTX", .want = {"KEYWORD PRINT", "VARIABLE X"}},
      {.line = "print x", .want = {"KEYWORD PRINT", "VARIABLE x"}},
      {.line = "XPRINT", .want = {"VARIABLE XPRINT"}},
      {.line = "TOTAL", .want = {"VARIABLE TOTAL"}},
      {.line = "TO", .want = {"KEYWORD TO"}},
      {.line = "GR2", .want = {"KEYWORD GR2"}},
      {.line = "NEXT", .want = {"KEYWORD NEXT"}},
      {.line = "PR#6", .want = {"KEYWORD PR#", "NUMBER 6"}},
      {.line = "A#B", .want = {"VARIABLE A", "COMPARITOR #", "VARIABLE B"}},
      {.line = "COLOR=12", .want = {"KEYWORD COLOR=", "NUMBER 12"}},
      {.line = "HIMEM:16384", .want = {"KEYWORD HIMEM:", "NUMBER 16384"}},
      {.line = "A<>B", .want = {"VARIABLE A", "COMPARITOR <>", "VARIABLE B"}},
      {.line = "A<=B", .want = {"VARIABLE A", "COMPARITOR <=", "VARIABLE B"}},
      {.line = "A=>B", .want = {"VARIABLE A", "ASSIGNMENT =>", "VARIABLE B"}},
      {.line = "X-1", .want = {"VARIABLE X", "NUMBER -1"}},
      {.line = "X - 1", .want = {"VARIABLE X", "NUMBER -1"}},
      {.line = "X-Y", .want = {"VARIABLE X", "OPERATOR -", "VARIABLE Y"}},
      {.line = "CALL-151", .want = {"KEYWORD CALL", "NUMBER -151"}},
      {.line = "A MOD B", .want = {"VARIABLE A", "OPERATOR MOD", "VARIABLE B"}},
      // Typed lines arrive in capitals: the exponent's sign follows E as well as e.
      {.line = "1e+5", .want = {"NUMBER 1e+5"}},
      {.line = "1E+5", .want = {"NUMBER 1E+5"}},
      {.line = "1END", .want = {"NUMBER 1", "KEYWORD END"}},
      // A word led by a digit is a number; what follows is read again, keywords first.
      {.line = "FOR I=1TO10", .want = {"KEYWORD FOR", "VARIABLE I", "ASSIGNMENT =", "NUMBER 1", "KEYWORD TO",
                                       "NUMBER 10"}},
      {.line = "10PRINT", .want = {"NUMBER 10", "KEYWORD PRINT"}},
      {.line = "IF A=1AND B", .want = {"KEYWORD IF", "VARIABLE A", "ASSIGNMENT =", "NUMBER 1", "LOGIC AND",
                                       "VARIABLE B"}},
      {.line = std::string(40, '9'), .want = {"NUMBER " + std::string(40, '9')}},
      {.line = "INF", .want = {"VARIABLE INF"}},
      {.line = "A$=\"HI\"", .want = {"VARIABLE A$", "ASSIGNMENT =", "STRING HI"}},
      {.line = "A$B", .want = {"VARIABLE A$", "VARIABLE B"}},
      {.line = "PRINT \"\"", .want = {"KEYWORD PRINT", "STRING "}},
      {.line = "PRINT \"A:B\"", .want = {"KEYWORD PRINT", "STRING A:B"}},
      // An open literal keeps every character.
      {.line = "PRINT \"ABC", .want = {"KEYWORD PRINT", "STRING ABC"}},
      {.line = "REM  HELLO  ", .want = {"KEYWORD REM", "RAWTEXT HELLO"}},
      {.line = "REM", .want = {"KEYWORD REM", "RAWTEXT "}},
      {.line = "REM A:PRINT", .want = {"KEYWORD REM", "RAWTEXT A:PRINT"}},
      {.line = "ABS(X)", .want = {"FUNCTION ABS(", "VARIABLE X", "CBRACKET )"}},
      {.line = "!LOOP", .want = {"LABEL !LOOP"}},
      // A word that fits no rule is kept, so the statement holding it fails.
      {.line = "A&B", .want = {"UNKNOWN A&B"}},
      {.line = "A & B", .want = {"VARIABLE A", "OPERATOR &", "VARIABLE B"}},
      {.line = "", .want = {}},
  };
  for (const LexCase& c : cases) EXPECT_EQ(lexInteger(*d, c.line), c.want) << c.line;
}

TEST(AppleIntegerTokenizer, NumbersCarryTheirValues) {
  auto d = NewDialectAppleInteger();
  auto tl = d->Tokenize(runestring::Cast("X-12"));
  ASSERT_EQ(tl->Size(), 2u);
  EXPECT_TRUE(tl->Content[1]->HasNumber);
  EXPECT_EQ(tl->Content[1]->Number, -12.0);
}

}  // namespace
}  // namespace kestrodyn::appleinteger::testing
