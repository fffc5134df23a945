// PENCOLOR.
#include "core/dialect/logo/standard_function_pencolor.h"

#include "core/dialect/logo/turtle_steps.h"

namespace kestrodyn::logo {

// Reports PenColor through ReportTurtleWord; the lambda casts the colour number so that the helper
// is given a double.
Error StandardFunctionPENCOLOR::FunctionExecute(const types::TokenList& params) {
  return ReportTurtleWord(*this, params, [](const types::Turtle& t) { return static_cast<double>(t.PenColor); });
}

}  // namespace kestrodyn::logo
