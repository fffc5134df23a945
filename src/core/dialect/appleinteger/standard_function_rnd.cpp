// RND.
#include "core/dialect/appleinteger/standard_function_rnd.h"

namespace kestrodyn::appleinteger {

Error StandardFunctionRND::Apply(std::span<const dialect::Value>, dialect::Value& out) {
  out = dialect::Value::Integer(0);
  return {};
}

}  // namespace kestrodyn::appleinteger
