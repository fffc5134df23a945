// POS.
#include "core/dialect/logo/standard_function_pos.h"

#include "core/dialect/logo/turtle_steps.h"

namespace kestrodyn::logo {

// Leaves the work to ReportTurtlePosition, where 2 asks for x and y alone.
Error StandardFunctionPOS::FunctionExecute(const types::TokenList& params) {
  return ReportTurtlePosition(*this, params, 2);
}

}  // namespace kestrodyn::logo
