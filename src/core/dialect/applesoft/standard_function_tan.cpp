// TAN(x).
#include "core/dialect/applesoft/standard_function_tan.h"

#include <cmath>

#include "core/dialect/applesoft/function_values.h"

namespace kestrodyn::applesoft {

Error StandardFunctionTAN::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  const double x = Stack->Pop()->AsExtended();
  return PushDecimal(*Stack, std::tan(x));
}

}  // namespace kestrodyn::applesoft
