// ROLL.
#include "core/dialect/logo/standard_function_roll.h"

#include "core/dialect/logo/turtle_steps.h"

namespace kestrodyn::logo {

// Hands ReportTurtleWord a lambda that reads Roll from the turtle; the shared helper does the
// rest.
Error StandardFunctionROLL::FunctionExecute(const types::TokenList& params) {
  return ReportTurtleWord(*this, params, [](const types::Turtle& t) { return t.Roll; });
}

}  // namespace kestrodyn::logo
