// POS3.
#include "core/dialect/logo/standard_function_pos3.h"

#include "core/dialect/logo/turtle_steps.h"

namespace kestrodyn::logo {

// Takes the same path as POS through ReportTurtlePosition; 3 adds z to the list.
Error StandardFunctionPOS3::FunctionExecute(const types::TokenList& params) {
  return ReportTurtlePosition(*this, params, 3);
}

}  // namespace kestrodyn::logo
