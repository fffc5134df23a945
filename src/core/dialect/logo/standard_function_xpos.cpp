// XPOS.
#include "core/dialect/logo/standard_function_xpos.h"

#include "core/dialect/logo/turtle_steps.h"

namespace kestrodyn::logo {

// The lambda captures nothing, so it converts to the plain function pointer that ReportTurtleWord
// takes.
Error StandardFunctionXPOS::FunctionExecute(const types::TokenList& params) {
  return ReportTurtleWord(*this, params, [](const types::Turtle& t) { return t.Position.x; });
}

}  // namespace kestrodyn::logo
