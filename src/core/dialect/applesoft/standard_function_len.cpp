// LEN.
#include "core/dialect/applesoft/standard_function_len.h"

#include "runestring/rune_string.h"
#include "utils/number.h"

namespace kestrodyn::applesoft {

Error StandardFunctionLEN::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  const int length = runestring::Cast(Stack->Pop()->Content).Length();
  Stack->Push(types::NewToken(types::TokenType::NUMBER, utils::IntToStr(length)));
  return {};
}

}  // namespace kestrodyn::applesoft
