// Expression values: the text each kind of number shows, the token it leaves as, and how it reads as a number.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/dialect/value.h"
#include "utils/number.h"

namespace kestrodyn::dialect {
namespace {

using types::TokenType;

// Checks the text of a value and its token against the same expected string, so the two cannot
// drift apart. The nine-digit form drops the leading zero, giving .333333333, while the plain form
// writes 1e-7 out as 0.0000001. The value 9007199254740993 is 2^53 + 1, which a double cannot
// hold, so its digits must come from the integer.
TEST(Value, TextAndTokenOfEachForm) {
  const struct {
    const char* name;
    Value value;
    const char* content;
    TokenType type;
  } cases[] = {
      {.name = "nine digits", .value = Value::Nine(utils::RoundNineDigits(1.0 / 3)), .content = ".333333333",
       .type = TokenType::NUMBER},
      {.name = "nine digits, integer kind", .value = Value::Nine(-5, TokenType::INTEGER), .content = "-5",
       .type = TokenType::INTEGER},
      {.name = "plain", .value = Value::Plain(1e-7), .content = "0.0000001", .type = TokenType::NUMBER},
      {.name = "plain negative zero", .value = Value::Plain(-0.0), .content = "0", .type = TokenType::NUMBER},
      {.name = "whole", .value = Value::Integer(-42), .content = "-42", .type = TokenType::NUMBER},
      {.name = "whole beyond 2^53 keeps its digits", .value = Value::Integer(9007199254740993),
       .content = "9007199254740993", .type = TokenType::NUMBER},
      {.name = "kept as written", .value = Value::Kept(TokenType::NUMBER, "1.50"), .content = "1.50",
       .type = TokenType::NUMBER},
      {.name = "text", .value = Value::String("HI"), .content = "HI", .type = TokenType::STRING},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.value.Content(), c.content) << c.name;
    const auto t = c.value.ToToken();
    EXPECT_EQ(t->Type, c.type) << c.name;
    EXPECT_EQ(t->Content, c.content) << c.name;
    // A token's number is what its content reads as.
    if (t->HasNumber) {
      // Guards against a stored number that disagrees with the text, as a rounded text beside an
      // unrounded number would.
      EXPECT_EQ(t->Number, t->ParseContent()) << c.name;
    }
  }
}

// Integers and strings round down, not toward zero: 2.7 reads as 2 but -2.5 as -3. A string is
// read up to its first unusable character. For a boolean, "yes" and "2" count as 1 while
// upper-case "TRUE" gives 0.
TEST(Value, ReadsAsTheTokenWould) {
  const struct {
    Value value;
    double want;
  } cases[] = {
      {.value = Value::Kept(TokenType::INTEGER, "2.7"), .want = 2},
      {.value = Value::Kept(TokenType::INTEGER, "-2.5"), .want = -3},
      {.value = Value::Kept(TokenType::BOOLEAN, "yes"), .want = 1},
      {.value = Value::Kept(TokenType::BOOLEAN, "TRUE"), .want = 0},
      {.value = Value::Kept(TokenType::BOOLEAN, "2"), .want = 1},
      {.value = Value::String("-2.5xyz"), .want = -3},
      {.value = Value::Kept(TokenType::UNKNOWN, "12"), .want = 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.value.Numeric(), c.want) << c.value.Content();
    const auto t = c.value.ToToken();
    // The token must give the same number as the value, so code may convert before or after
    // reading it.
    EXPECT_EQ(t->AsNumeric(), c.want) << c.value.Content();
  }
  EXPECT_EQ(Value::Missing().None, true);
  EXPECT_EQ(Value{}.ToToken()->Type, TokenType::UNKNOWN);
}

}  // namespace
}  // namespace kestrodyn::dialect
