// A value of an expression held without a token: a number, with the rule that makes its text when the text is
// wanted, or a text. Evaluators keep their operands as these on a stack of their own, so an operand costs no heap
// token and an arithmetic result no formatting; a token is made only where one leaves the evaluator.
//
//   Value v = Value::Nine(RoundNineDigits(x));   // an arithmetic result: its text is the nine-digit form
//   v.Content();                                 // ".333333333"
//   types::TokenPtr t = v.ToToken();             // a NUMBER token with that content, its number filled in
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/types/token.h"
#include "core/types/token_type.h"

namespace kestrodyn::dialect {

// How the text of a number is made: the nine-digit form of BASIC, the shortest plain decimal, the decimal of a
// whole number below 2^53, or as kept in Text.
enum class NumberText : uint8_t { Nine, Plain, Whole, Kept };

struct Value {
  types::TokenType Type = types::TokenType::UNKNOWN;
  // A call that left nothing: the position holds no value.
  bool None = false;
  NumberText Form = NumberText::Kept;
  // For NUMBER, INTEGER and BOOLEAN: what the content reads as (not floored), as Token::Parsed gives it.
  double Number = 0;
  // The content of a STRING or UNKNOWN value, or of a number kept as written.
  std::string Text{};

  static Value Missing() { return Value{.None = true}; }
  static Value String(std::string text) { return Value{.Type = types::TokenType::STRING, .Text = std::move(text)}; }
  // A NUMBER (or INTEGER) whose content is the nine-digit form of v; v must already be rounded to it.
  static Value Nine(double v, types::TokenType type = types::TokenType::NUMBER) {
    return Value{.Type = type, .Form = NumberText::Nine, .Number = v};
  }
  // The shortest plain decimal; negative zero shows as 0.
  static Value Plain(double v) {
    return Value{.Type = types::TokenType::NUMBER, .Form = NumberText::Plain, .Number = v == 0 ? 0.0 : v};
  }
  static Value Integer(int64_t v, types::TokenType type = types::TokenType::NUMBER);
  // A copy of the token's type, content and number.
  static Value Of(const types::Token& t);
  // A number or text of the given type whose content is text.
  static Value Kept(types::TokenType type, std::string text);

  // Becomes Nine(v, type) in place, keeping the text's buffer for the next use.
  void SetNine(double v, types::TokenType type = types::TokenType::NUMBER) {
    Type = type;
    None = false;
    Form = NumberText::Nine;
    Number = v;
    Text.clear();
  }

  // Becomes String(text) in place, keeping the text's buffer.
  void SetString(std::string_view text) {
    Type = types::TokenType::STRING;
    None = false;
    Form = NumberText::Kept;
    Number = 0;
    Text.assign(text);
  }
  // Becomes Integer(v, type) in place.
  void SetInteger(int64_t v, types::TokenType type = types::TokenType::NUMBER);
  // Becomes Plain(v) in place.
  void SetPlain(double v) {
    Type = types::TokenType::NUMBER;
    None = false;
    Form = NumberText::Plain;
    Number = v == 0 ? 0.0 : v;
    Text.clear();
  }
  // The content for a value that keeps it, else made in scratch: what Content gives, without a copy.
  const std::string& ContentRef(std::string& scratch) const {
    if (!IsNumeric() || Form == NumberText::Kept) return Text;
    ContentInto(scratch);
    return scratch;
  }

  bool IsNumeric() const {
    return Type == types::TokenType::NUMBER || Type == types::TokenType::INTEGER || Type == types::TokenType::BOOLEAN;
  }
  // The number as AsNumeric reads the token: INTEGER floored, BOOLEAN 1 for "true", "yes" or not zero.
  double Numeric() const;
  // The content the value's token holds.
  std::string Content() const;
  void ContentInto(std::string& out) const;
  // A new token of the type and content; an empty NUMBER or INTEGER content becomes "0".
  types::TokenPtr ToToken() const;
};

}  // namespace kestrodyn::dialect
