// LEFT$.
#include "core/dialect/applesoft/standard_function_left_dollar.h"

#include <cstdint>

#include "core/dialect/applesoft/function_values.h"

namespace kestrodyn::applesoft {

Error StandardFunctionLEFTDollar::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  const int64_t n = Stack->Pop()->AsInteger();
  PushSlice(*Stack, Stack->Pop()->Content, 1, n);
  return {};
}

}  // namespace kestrodyn::applesoft
