// STR$.
#include "core/dialect/applesoft/standard_function_str_dollar.h"

#include "core/dialect/applesoft/function_values.h"

#include "utils/number.h"

namespace kestrodyn::applesoft {

Error StandardFunctionSTRDollar::Apply(std::span<const dialect::Value> args, dialect::Value& out) {
  const dialect::Value& v = args.back();
  // A number's own text reads back as its number, so its nine digits need no reading.
  const bool own = v.IsNumeric() && v.Form != dialect::NumberText::Kept;
  out.SetString(own ? utils::FloatToStrApple(v.Number) : utils::StrToFloatStrApple(v.Content()));
  return {};
}

}  // namespace kestrodyn::applesoft
