// SGN(x).
#include "core/dialect/applesoft/standard_function_sgn.h"

#include <cmath>

#include "core/dialect/applesoft/function_values.h"

namespace kestrodyn::applesoft {

Error StandardFunctionSGN::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  const double x = Stack->Pop()->AsExtended();
  return PushWhole(*Stack, x > 0 ? 1.0 : x < 0 ? -1.0 : 0.0);
}

}  // namespace kestrodyn::applesoft
