// ASC.
#include "core/dialect/appleinteger/standard_function_asc.h"

namespace kestrodyn::appleinteger {

Error StandardFunctionASC::Apply(std::span<const dialect::Value>, dialect::Value& out) {
  out = dialect::Value::Integer(0);
  return {};
}

}  // namespace kestrodyn::appleinteger
