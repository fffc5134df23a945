// PITCH.
#include "core/dialect/logo/standard_function_pitch.h"

#include "core/dialect/logo/turtle_steps.h"

namespace kestrodyn::logo {

// Hands ReportTurtleWord a lambda that reads Pitch from the turtle; the shared helper does the
// rest.
Error StandardFunctionPITCH::FunctionExecute(const types::TokenList& params) {
  return ReportTurtleWord(*this, params, [](const types::Turtle& t) { return t.Pitch; });
}

}  // namespace kestrodyn::logo
