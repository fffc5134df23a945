// READPOS.
#include "core/dialect/logo/standard_function_readpos.h"

#include "core/dialect/logo/device_support.h"
#include "core/dialect/logo/values.h"

namespace kestrodyn::logo {

// Gets the position from ChosenPosition, with false for the reader, and pushes it as a number
// word; a failure returns its error before the push.
Error StandardFunctionREADPOS::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  const Result<int64_t> pos = ChosenPosition(false);
  if (!pos) return pos.Err();
  Stack->Push(NumberWord(static_cast<double>(*pos)));
  return {};
}

}  // namespace kestrodyn::logo
