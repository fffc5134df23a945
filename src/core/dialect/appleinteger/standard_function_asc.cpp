// ASC: the first byte of the text with bit 7 set, whatever the argument's kind.
#include "core/dialect/appleinteger/standard_function_asc.h"

#include <cstdint>
#include <string>

#include "core/dialect/applesoft/function_values.h"

namespace kestrodyn::appleinteger {

Error StandardFunctionASC::Apply(std::span<const dialect::Value> args, dialect::Value& out) {
  const std::string s = applesoft::TextOf(args.back());
  out = dialect::Value::Integer(s.empty() ? 0 : (static_cast<unsigned char>(s[0]) | 0x80));
  return {};
}

}  // namespace kestrodyn::appleinteger
