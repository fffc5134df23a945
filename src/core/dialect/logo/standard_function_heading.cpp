// HEADING.
#include "core/dialect/logo/standard_function_heading.h"

#include "core/dialect/logo/turtle_steps.h"

namespace kestrodyn::logo {

// Hands ReportTurtleWord a lambda that reads Heading from the turtle; the shared helper does the
// rest.
Error StandardFunctionHEADING::FunctionExecute(const types::TokenList& params) {
  return ReportTurtleWord(*this, params, [](const types::Turtle& t) { return t.Heading; });
}

}  // namespace kestrodyn::logo
