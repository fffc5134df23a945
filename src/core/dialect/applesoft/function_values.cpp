// Result tokens of the built-in functions.
#include "core/dialect/applesoft/function_values.h"

#include <algorithm>
#include <cmath>

#include "core/dialect/applesoft/expression.h"
#include "core/dialect/dialect.h"
#include "core/dialect/small_vector.h"
#include "core/dialect/token_classes.h"
#include "runestring/rune_string.h"
#include "utils/number.h"

namespace kestrodyn::applesoft {

// NaN is tested first because every ordered comparison with it is false, so the negated test below
// would report it as an overflow. Infinity and a value exactly at kOverflowMagnitude, of either
// sign, end as "OVERFLOW ERROR".
Error CheckNumber(double v) {
  if (std::isnan(v)) return Error(kIllegalQuantity);
  if (!(std::fabs(v) < kOverflowMagnitude)) return Error(kOverflow);
  return {};
}

namespace {

// Without a byte of 0x80 or more, each UTF-8 character is one byte, so SliceInto and LengthOf can
// count bytes instead of decoding.
bool IsASCII(const std::string& s) {
  for (const char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace

Error Decimal(double v, dialect::Value& out) {
  if (Error err = CheckNumber(v)) return err;
  out.SetPlain(v);
  return {};
}

Error Whole(double v, dialect::Value& out) {
  if (Error err = CheckNumber(v)) return err;
  // This is 2^63, where the cast to int64_t stops being defined, so larger magnitudes keep the
  // decimal form. Below it the cast drops the fraction: 2.7 gives 2, -2.7 gives -2.
  constexpr double kInt64Limit = 9.2233720368547758e18;
  if (std::fabs(v) >= kInt64Limit) return Decimal(v, out);
  out.SetInteger(static_cast<int64_t>(v));
  return {};
}

// Clamps both ends before cutting. For "HELLO", 0 to 3 becomes 1 to 3 and gives "HEL", 4 to 99
// becomes 4 to 5 and gives "LO", and 7 to 9 becomes 7 to 5, which is empty. Without the from <= to
// test, substr would throw for a start past the end.
void SliceInto(const std::string& s, int64_t first, int64_t last, dialect::Value& out) {
  const int64_t from = std::max<int64_t>(first, 1);
  if (IsASCII(s)) {
    const int64_t to = std::min<int64_t>(last, static_cast<int64_t>(s.size()));
    out.SetString(from <= to ? std::string_view(s).substr(static_cast<size_t>(from - 1),
                                                          static_cast<size_t>(to - from + 1))
                             : std::string_view());
    return;
  }
  const runestring::RuneString r = runestring::Cast(s);
  const int64_t to = std::min<int64_t>(last, r.Length());
  std::string text;
  if (from <= to) text = r.SubString(static_cast<int>(from - 1), static_cast<int>(to)).String();
  out.SetString(text);
}

dialect::Value Slice(const std::string& s, int64_t first, int64_t last) {
  dialect::Value out;
  SliceInto(s, first, last, out);
  return out;
}

Error PushDecimal(types::TokenList& stack, double v) {
  dialect::Value out;
  if (Error err = Decimal(v, out)) return err;
  stack.Push(out.ToToken());
  return {};
}

Error PushWhole(types::TokenList& stack, double v) {
  dialect::Value out;
  if (Error err = Whole(v, out)) return err;
  stack.Push(out.ToToken());
  return {};
}

void PushSlice(types::TokenList& stack, const std::string& s, int64_t first, int64_t last) {
  stack.Push(Slice(s, first, last).ToToken());
}

double ExtendedOf(const dialect::Value& v) { return v.IsNumeric() ? v.Number : utils::StrToFloat64(v.Text); }

int64_t IntegerOf(const dialect::Value& v) {
  // A string is never parsed here: "0" gives 1, and only the empty string gives 0.
  if (v.Type == types::TokenType::STRING) return v.Text.empty() ? 0 : 1;
  return dialect::FlooredInt64(ExtendedOf(v));
}

std::string TextOf(const dialect::Value& v) { return v.Content(); }

int64_t LengthOf(const std::string& s) {
  return IsASCII(s) ? static_cast<int64_t>(s.size()) : runestring::Cast(s).Length();
}

// The arguments are copied out and Stack is emptied before Apply runs, so Stack ends with the
// result alone, or with nothing when Apply fails.
Error ValueFunction::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  dialect::SmallVector<dialect::Value, 4> args;
  for (const auto& t : Stack->Content) args.push_back(dialect::Value::Of(*t));
  Stack->Content.clear();
  dialect::Value out;
  if (Error err = Apply(std::span(args.data(), args.size()), out)) return err;
  Stack->Push(out.ToToken());
  return {};
}

// Takes the arguments directly, without Stack or tokens. The count is checked before Apply sees
// args.
Error ValueFunction::Call(interfaces::Interpretable& ent, std::span<const dialect::Value> args, dialect::Value& out) {
  SetEntity(&ent);
  if (Error err = CheckCount(static_cast<int64_t>(args.size()))) return err;
  return Apply(args, out);
}

}  // namespace kestrodyn::applesoft
