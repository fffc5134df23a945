// LOG(x).
#include "core/dialect/applesoft/standard_function_log.h"

#include <cmath>

#include "core/dialect/applesoft/function_values.h"

namespace kestrodyn::applesoft {

Error StandardFunctionLOG::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  const double x = Stack->Pop()->AsExtended();
  if (!(x > 0)) return Error(kIllegalQuantity);
  return PushDecimal(*Stack, std::log(x));
}

}  // namespace kestrodyn::applesoft
