// Tokens made and read: numbers parsed and cached, kinds tested, and their values as text, reals and integers.
#include "core/types/token.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/types/token_list.h"
#include "utils/number.h"

namespace kestrodyn::types {

namespace {

// The floor, saturated at the ends of the 64-bit range; NaN, which is no number, is 0.
int64_t FloorToInt(double v) {
  if (std::isnan(v)) return 0;
  const double f = std::floor(v);
  if (f >= 0x1p63) return std::numeric_limits<int64_t>::max();
  if (f < -0x1p63) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(f);
}

}  // namespace

TokenPtr NewToken(TokenType type, std::string content) {
  auto t = std::make_shared<Token>();
  if (content.empty() && (type == TokenType::NUMBER || type == TokenType::INTEGER)) content = "0";
  t->Content = std::move(content);
  t->Type = type;
  return t;
}

TokenPtr NewNumberToken(TokenType type, std::string content, double value) {
  TokenPtr t = NewToken(type, std::move(content));
  t->Number = value;
  t->HasNumber = true;
  return t;
}

double Token::ParseContent() const { return utils::StrToFloat64(Content); }

void Token::CacheNumber() {
  if (Type != TokenType::NUMBER && Type != TokenType::INTEGER) return;
  Number = ParseContent();
  HasNumber = true;
}

bool Token::IsIn(std::span<const TokenType> types) const {
  return std::find(types.begin(), types.end(), Type) != types.end();
}

bool Token::IsNumeric() const {
  return Type == TokenType::INTEGER || Type == TokenType::NUMBER || Type == TokenType::BOOLEAN;
}

TokenPtr Token::SubListAsToken(int start, int end) const {
  auto t = std::make_shared<Token>();
  t->Content = Content;
  t->Type = TokenType::LIST;
  if (List) {
    t->List = std::make_shared<TokenList>(List->SubList(start, end));
  } else {
    t->List = std::make_shared<TokenList>();
    t->List->Open = true;
  }
  return t;
}

std::string Token::AsString() const { return Type == TokenType::STRING ? "\"" + Content + "\"" : Content; }

double Token::AsNumeric() const {
  switch (Type) {
    case TokenType::STRING:
      return std::floor(utils::StrToFloat64(Content));
    case TokenType::INTEGER:
      return std::floor(Parsed());
    case TokenType::NUMBER:
      return Parsed();
    case TokenType::BOOLEAN:
      if (Content == "true" || Content == "yes") return 1;
      return utils::StrToFloat64(Content) != 0 ? 1 : 0;
    default:
      return 0;
  }
}

int64_t Token::AsInteger() {
  if (Type == TokenType::STRING) return Content.empty() ? 0 : 1;
  if (Content.empty()) Content = "0";
  return FloorToInt(Parsed());
}

double Token::AsFloat() const {
  if (Type == TokenType::STRING) return Content.empty() ? 0 : 1;
  return Parsed();
}

double Token::AsExtended() const { return Parsed(); }

}  // namespace kestrodyn::types
