// The texts and tokens of expression values.
#include "core/dialect/value.h"

#include <cmath>

#include "utils/number.h"

namespace kestrodyn::dialect {

using types::TokenType;

namespace {

// Below this every whole double has exactly one decimal text that reads back as it.
constexpr double kExactWhole = 9007199254740992.0;

}  // namespace

// From 2^53 on a double can no longer hold every whole number, so the digits are kept as text:
// 9007199254740993 would otherwise come back ending in 2. Number then holds only the nearest
// double.
Value Value::Integer(int64_t v, TokenType type) {
  const auto d = static_cast<double>(v);
  if (std::fabs(d) < kExactWhole) return Value{.Type = type, .Form = NumberText::Whole, .Number = d};
  return Kept(type, utils::IntToStr(v));
}

void Value::SetInteger(int64_t v, TokenType type) {
  const auto d = static_cast<double>(v);
  if (std::fabs(d) < kExactWhole) {
    Type = type;
    None = false;
    Form = NumberText::Whole;
    Number = d;
    Text.clear();
    return;
  }
  *this = Integer(v, type);
}

// Form stays at its default, Kept, so the text is given back exactly as passed. Number is parsed
// for numeric types only and remains 0 for a string.
Value Value::Kept(TokenType type, std::string text) {
  Value v{.Type = type, .Text = std::move(text)};
  if (v.IsNumeric()) v.Number = utils::StrToFloat64(v.Text);
  return v;
}

Value Value::Of(const types::Token& t) {
  Value v{.Type = t.Type, .Text = t.Content};
  if (v.IsNumeric()) v.Number = t.Parsed();
  return v;
}

// The words count only for a BOOLEAN that kept its text, and the match is case-sensitive. Flooring
// goes downward, so an INTEGER of -2.5 reads as -3.
double Value::Numeric() const {
  switch (Type) {
    case TokenType::INTEGER: return std::floor(Number);
    case TokenType::NUMBER: return Number;
    case TokenType::BOOLEAN:
      if (Form == NumberText::Kept && (Text == "true" || Text == "yes")) return 1;
      return Number != 0 ? 1 : 0;
    case TokenType::STRING: return std::floor(utils::StrToFloat64(Text));
    default: return 0;
  }
}

void Value::ContentInto(std::string& out) const {
  if (!IsNumeric() || Form == NumberText::Kept) {
    out = Text;
    return;
  }
  switch (Form) {
    case NumberText::Nine: out = utils::FloatToStrApple(Number); break;
    case NumberText::Plain: out = utils::FloatToStr(Number); break;
    // Only Whole gets here, since Kept has returned above; its number is below 2^53, so the cast
    // is exact.
    default: out = utils::IntToStr(static_cast<int64_t>(Number)); break;
  }
}

std::string Value::Content() const {
  std::string out;
  ContentInto(out);
  return out;
}

types::TokenPtr Value::ToToken() const {
  if (Type == TokenType::NUMBER || Type == TokenType::INTEGER) {
    std::string text = Content();
    // An empty content reads as 0, and that is the "0" NewToken puts in.
    return types::NewNumberToken(Type, std::move(text), Number);
  }
  return types::NewToken(Type, Content());
}

}  // namespace kestrodyn::dialect
