// ASC.
#include "core/dialect/applesoft/standard_function_asc.h"

#include <cstdint>

#include "runestring/rune_string.h"
#include "utils/number.h"

namespace kestrodyn::applesoft {

Error StandardFunctionASC::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  const runestring::RuneString s = runestring::Cast(Stack->Pop()->Content);
  const int64_t code = s.Runes.empty() ? 0 : static_cast<int64_t>(s.Runes.front());
  Stack->Push(types::NewToken(types::TokenType::NUMBER, utils::IntToStr(code)));
  return {};
}

}  // namespace kestrodyn::applesoft
