// STR$.
#include "core/dialect/applesoft/standard_function_str_dollar.h"

#include "utils/number.h"

namespace kestrodyn::applesoft {

Error StandardFunctionSTRDollar::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  Stack->Push(types::NewToken(types::TokenType::STRING, utils::StrToFloatStrApple(Stack->Pop()->Content)));
  return {};
}

}  // namespace kestrodyn::applesoft
