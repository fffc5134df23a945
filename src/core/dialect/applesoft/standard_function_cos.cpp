// COS(x).
#include "core/dialect/applesoft/standard_function_cos.h"

#include <cmath>

#include "core/dialect/applesoft/function_values.h"

namespace kestrodyn::applesoft {

Error StandardFunctionCOS::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  const double x = Stack->Pop()->AsExtended();
  return PushDecimal(*Stack, std::cos(x));
}

}  // namespace kestrodyn::applesoft
