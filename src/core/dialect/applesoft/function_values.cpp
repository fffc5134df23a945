// Result tokens of the built-in functions.
#include "core/dialect/applesoft/function_values.h"

#include <algorithm>
#include <cmath>

#include "core/dialect/applesoft/expression.h"
#include "runestring/rune_string.h"
#include "utils/number.h"

namespace kestrodyn::applesoft {

Error CheckNumber(double v) {
  if (std::isnan(v)) return Error(kIllegalQuantity);
  if (!(std::fabs(v) < kOverflowMagnitude)) return Error(kOverflow);
  return {};
}

Error PushDecimal(types::TokenList& stack, double v) {
  if (Error err = CheckNumber(v)) return err;
  stack.Push(types::NewToken(types::TokenType::NUMBER, utils::FloatToStr(v == 0 ? 0.0 : v)));
  return {};
}

Error PushWhole(types::TokenList& stack, double v) {
  if (Error err = CheckNumber(v)) return err;
  constexpr double kInt64Limit = 9.2233720368547758e18;
  if (std::fabs(v) >= kInt64Limit) return PushDecimal(stack, v);
  stack.Push(types::NewToken(types::TokenType::NUMBER, utils::IntToStr(static_cast<int64_t>(v))));
  return {};
}

void PushSlice(types::TokenList& stack, const std::string& s, int64_t first, int64_t last) {
  const runestring::RuneString r = runestring::Cast(s);
  const int64_t from = std::max<int64_t>(first, 1);
  const int64_t to = std::min<int64_t>(last, r.Length());
  std::string out;
  if (from <= to) out = r.SubString(static_cast<int>(from - 1), static_cast<int>(to)).String();
  stack.Push(types::NewToken(types::TokenType::STRING, std::move(out)));
}

}  // namespace kestrodyn::applesoft
