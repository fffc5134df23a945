// SPC(n).
#include "core/dialect/applesoft/standard_function_spc.h"

#include <algorithm>
#include <string>

#include "core/dialect/applesoft/expression.h"

namespace kestrodyn::applesoft {

Error StandardFunctionSPC::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  const int64_t n = std::clamp<int64_t>(Stack->Pop()->AsInteger(), 0, static_cast<int64_t>(kMaxStringLength));
  Stack->Push(types::NewToken(types::TokenType::STRING, std::string(static_cast<size_t>(n), ' ')));
  return {};
}

}  // namespace kestrodyn::applesoft
