// The predicates, the character reporters and arithmetic: how inputs read as numbers, the output forms, division
// by zero and the ends of the 64-bit range.
#include <string>

#include "value_fixture.h"

namespace kestrodyn::logo::testing {
namespace {

TEST_F(LogoValueTest, PredicatesAndCharacters) {
  const ValueCase cases[] = {
      {.expression = "emptyp []", .want = "1"},
      {.expression = "emptyp bf \"a", .want = "1"},
      {.expression = "emptyp [[]]", .want = "0"},
      {.expression = "emptyp \"a", .want = "0"},
      {.expression = "listp []", .want = "1"},
      {.expression = "listp \"a", .want = "0"},
      {.expression = "wordp bf \"a", .want = "1"},
      {.expression = "wordp [a]", .want = "0"},
      {.expression = "numberp 12", .want = "1"},
      {.expression = "numberp sum 1 2", .want = "1"},
      {.expression = "numberp []", .want = "0"},
      {.expression = "numberp first 12", .want = "0"},
      // Lists are compared item by item, nested lists too; a list is never a word.
      {.expression = "equalp [a] [b]", .want = "0"},
      {.expression = "equalp [a [b 1]] [a [b 1]]", .want = "1"},
      {.expression = "equalp [a [b 1]] [a [b 2]]", .want = "0"},
      {.expression = "equalp [a] [a b]", .want = "0"},
      {.expression = "equalp [] bf \"a", .want = "0"},
      {.expression = "equalp 1 1.0", .want = "0"},
      {.expression = "equalp \"abc \"ABC", .want = "0"},
      {.expression = "equalp \"abc \"abc", .want = "1"},
      {.expression = "ascii \"A", .want = "\"65"},
      {.expression = "ascii []", .want = "\"0"},
      {.expression = "ascii \"é", .want = "\"233"},
      {.expression = "ascii char 200", .want = "\"200"},
      {.expression = "char 65", .want = "\"A"},
      {.expression = "char 233", .want = "\"é"},
      {.expression = "char -1", .want = "\"\uFFFD"},
      {.expression = "char 55296", .want = "\"\uFFFD"},
      {.expression = "char 1114112", .want = "\"\uFFFD"},
      {.expression = "char 1e12", .want = "\"\uFFFD"},
      {.expression = "char [65]", .want = "\" "},
      {.expression = "uppercase \"abc", .want = "ABC"},
      {.expression = "uppercase \"élan", .want = "ÉLAN"},
      {.expression = "lowercase \"ÀBC", .want = "àbc"},
      {.expression = "lowercase [A]", .want = ""},
  };
  for (const ValueCase& c : cases) EXPECT_EQ(Value(c.expression), c.want) << c.expression;
}

TEST_F(LogoValueTest, Arithmetic) {
  const ValueCase cases[] = {
      {.expression = "sum 3 4", .want = "7"},
      {.expression = "sum 0.1 0.2", .want = "0.30000000000000004"},
      {.expression = "sum \"12abc 1", .want = "13"},
      {.expression = "sum \"abc 1", .want = "1"},
      {.expression = "sum [1] 1", .want = "1"},
      {.expression = "difference 5 7", .want = "-2"},
      {.expression = "product 1e20 10", .want = "1000000000000000000000"},
      {.expression = "quotient 7 2", .want = "3.5"},
      {.expression = "quotient 1 0", .want = "+Inf"},
      {.expression = "quotient -1 0", .want = "-Inf"},
      {.expression = "quotient 0 0", .want = "NaN"},
      {.expression = "intquotient 7 2", .want = "3"},
      {.expression = "intquotient -7 2", .want = "-3"},
      {.expression = "intquotient 7.9 2", .want = "3"},
      {.expression = "intquotient -7.5 2", .want = "-4"},
      {.expression = "intquotient 1 0", .want = "error: DIVIDE BY ZERO ERROR"},
      {.expression = "intquotient 5 0.5", .want = "error: DIVIDE BY ZERO ERROR"},
      {.expression = "remainder 7 3", .want = "1"},
      {.expression = "remainder -7 3", .want = "-1"},
      {.expression = "remainder 7 -3", .want = "1"},
      {.expression = "remainder 1 0", .want = "error: DIVIDE BY ZERO ERROR"},
      {.expression = "remainder 7 -1", .want = "0"},
      // NaN is no number: it reads as 0.
      {.expression = "intquotient ( quotient 0 0 ) 1", .want = "0"},
      {.expression = "remainder 7 ( quotient 0 0 )", .want = "error: DIVIDE BY ZERO ERROR"},
      {.expression = "round 2.5", .want = "3"},
      {.expression = "round -2.5", .want = "-3"},
      {.expression = "round 2.49", .want = "2"},
      {.expression = "round -0.4", .want = "0"},
      {.expression = "round 1e20", .want = "100000000000000000000"},
      {.expression = "round -1e20", .want = "-100000000000000000000"},
  };
  for (const ValueCase& c : cases) EXPECT_EQ(Value(c.expression), c.want) << c.expression;
}

// Lists built by doubling share their elements: 2^60 paths over 60 lists, compared list by list.
TEST_F(LogoValueTest, EqualpComparesSharedListsOnce) {
  Type("make \"x 1 make \"y 1 make \"z 2");
  Type("repeat 60 [make \"x list :x :x make \"y list :y :y make \"z list :z :z]");
  EXPECT_EQ(Value("equalp :x :y"), "1");
  EXPECT_EQ(Value("equalp :x :x"), "1");
  EXPECT_EQ(Value("equalp :x :z"), "0");
  EXPECT_EQ(Value("equalp :x fput 1 bf :y"), "0");
}

// Inputs of types and sizes the reader does not make from typed text.
TEST_F(LogoValueTest, InputsReadByTheirType) {
  const TokenPtr one = Word("1", TokenType::INTEGER);
  EXPECT_EQ(Call("numberp", {Word("12")}), "0");
  EXPECT_EQ(Call("numberp", {Word("12", TokenType::INTEGER)}), "1");
  EXPECT_EQ(Call("equalp", {one, Word("1")}), "1");
  EXPECT_EQ(Call("char", {Word("65")}), "\" ");
  EXPECT_EQ(Call("char", {Word("65", TokenType::INTEGER)}), "\"A");
  // A STRING word counts as 1 for the integer and float reporters, whatever its text, and reads its number for the
  // others.
  EXPECT_EQ(Call("sum", {Word("3"), Word("4", TokenType::INTEGER)}), "7");
  EXPECT_EQ(Call("intquotient", {Word("9"), Word("2", TokenType::NUMBER)}), "0");
  EXPECT_EQ(Call("round", {Word("2.6")}), "1");
  // The one quotient past the 64-bit range saturates; the remainder there is 0.
  const TokenPtr huge = Word("-1e300", TokenType::NUMBER);
  const TokenPtr minusOne = Word("-1", TokenType::NUMBER);
  EXPECT_EQ(Call("intquotient", {huge, minusOne}), "9223372036854775807");
  EXPECT_EQ(Call("remainder", {huge, minusOne}), "0");
  EXPECT_EQ(Call("intquotient", {huge, Word("1", TokenType::NUMBER)}), "-9223372036854775808");
  // An empty input word reads as 0 and keeps the "0" written into it; a list keeps its empty text.
  const TokenPtr empty = Word("", TokenType::UNKNOWN);
  EXPECT_EQ(Call("remainder", {Word("7", TokenType::NUMBER), empty}), "error: DIVIDE BY ZERO ERROR");
  EXPECT_EQ(empty->Content, "0");
  const TokenPtr list = Words({"a"}, false);
  EXPECT_EQ(Call("intquotient", {list, Word("2", TokenType::NUMBER)}), "0");
  EXPECT_EQ(list->Content, "");
}

}  // namespace
}  // namespace kestrodyn::logo::testing
