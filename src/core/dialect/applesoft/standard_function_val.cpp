// VAL.
#include "core/dialect/applesoft/standard_function_val.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <string>
#include <string_view>

#include "core/dialect/applesoft/function_values.h"
#include "utils/text.h"

namespace kestrodyn::applesoft {

namespace {

// The length of the longest number at the start of text: a sign, digits with at most one point, and an exponent
// only when a digit follows its "E" (and sign); 0 when there are no digits before the exponent.
size_t LeadingNumber(std::string_view text) {
  size_t i = 0;
  auto digits = [&] {
    const size_t from = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i - from;
  };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t mantissa = digits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return 0;
  const size_t end = i;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (digits() > 0) return i;
  }
  return end;
}

// Whether a number that does not fit a double is too large rather than too small: its digits before any exponent,
// moved by the exponent, reach above 1.
bool ExponentUp(std::string_view number) {
  const size_t e = number.find_first_of("eE");
  const std::string_view mantissa = number.substr(0, e);
  long exponent = 0;
  if (e != std::string_view::npos) {
    std::string_view ex = number.substr(e + 1);
    if (!ex.empty() && ex.front() == '+') ex.remove_prefix(1);
    if (std::from_chars(ex.data(), ex.data() + ex.size(), exponent).ec == std::errc::result_out_of_range) {
      return ex.front() != '-';
    }
  }
  // Digits before the point count up, leading zeros after it count down.
  const size_t first = mantissa.find_first_of("123456789");
  if (first == std::string_view::npos) return false;
  const size_t point = std::min(mantissa.find('.'), mantissa.size());
  const long scale = first < point ? static_cast<long>(point - first) : -static_cast<long>(first - point - 1);
  return scale + exponent > 0;
}

}  // namespace

Error StandardFunctionVAL::Apply(std::span<const dialect::Value> args, dialect::Value& out) {
  const std::string part = utils::NumberPart(TextOf(args.back()));
  std::string_view number(part.data(), LeadingNumber(part));
  if (!number.empty() && number.front() == '+') number.remove_prefix(1);
  double v = 0;
  if (!number.empty()) {
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), v);
    // Outside the double range: a magnitude too small reads as 0, a large one is past any range.
    if (ec == std::errc::result_out_of_range) return ExponentUp(number) ? Error(kOverflow) : Decimal(0, out);
  }
  return Decimal(v, out);
}

}  // namespace kestrodyn::applesoft
