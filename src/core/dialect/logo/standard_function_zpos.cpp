// ZPOS.
#include "core/dialect/logo/standard_function_zpos.h"

#include "core/dialect/logo/turtle_steps.h"

namespace kestrodyn::logo {

// Reads z through the same path as x and y, so all three fail and push alike.
Error StandardFunctionZPOS::FunctionExecute(const types::TokenList& params) {
  return ReportTurtleWord(*this, params, [](const types::Turtle& t) { return t.Position.z; });
}

}  // namespace kestrodyn::logo
