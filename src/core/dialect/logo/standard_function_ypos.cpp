// YPOS.
#include "core/dialect/logo/standard_function_ypos.h"

#include "core/dialect/logo/turtle_steps.h"

namespace kestrodyn::logo {

// Supplies only the coordinate to read; ReportTurtleWord does the count check, finds the turtle
// and pushes.
Error StandardFunctionYPOS::FunctionExecute(const types::TokenList& params) {
  return ReportTurtleWord(*this, params, [](const types::Turtle& t) { return t.Position.y; });
}

}  // namespace kestrodyn::logo
