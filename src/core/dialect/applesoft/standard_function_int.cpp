// INT(x).
#include "core/dialect/applesoft/standard_function_int.h"

#include <cmath>

#include "core/dialect/applesoft/function_values.h"

namespace kestrodyn::applesoft {

Error StandardFunctionINT::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  const double x = Stack->Pop()->AsExtended();
  return PushWhole(*Stack, std::floor(x));
}

}  // namespace kestrodyn::applesoft
