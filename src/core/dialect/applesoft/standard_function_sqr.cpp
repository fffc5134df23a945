// SQR(x).
#include "core/dialect/applesoft/standard_function_sqr.h"

#include <cmath>

#include "core/dialect/applesoft/function_values.h"

namespace kestrodyn::applesoft {

Error StandardFunctionSQR::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  const double x = Stack->Pop()->AsExtended();
  if (x < 0) return Error(kIllegalQuantity);
  return PushDecimal(*Stack, std::sqrt(x));
}

}  // namespace kestrodyn::applesoft
