// SPC(n).
#include "core/dialect/applesoft/standard_function_spc.h"

#include <string>

#include "core/dialect/applesoft/expression.h"
#include "core/dialect/applesoft/function_values.h"

namespace kestrodyn::applesoft {

// Evaluates the count through the base class and replaces it on the Stack with a string of blanks;
// 0 gives an empty one.
Error StandardFunctionSPC::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  const int64_t n = Stack->Pop()->AsInteger();
  // The check must precede the cast, which would turn -1 into a huge size.
  if (n < 0 || n > static_cast<int64_t>(kMaxStringLength)) return Error(kIllegalQuantity);
  Stack->Push(types::NewToken(types::TokenType::STRING, std::string(static_cast<size_t>(n), ' ')));
  return {};
}

}  // namespace kestrodyn::applesoft
