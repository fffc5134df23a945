// CHR$.
#include "core/dialect/applesoft/standard_function_chr_dollar.h"

#include <cstdint>

#include "core/dialect/applesoft/function_values.h"
#include "runestring/rune_string.h"

namespace kestrodyn::applesoft {

Error StandardFunctionCHRDollar::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  const int64_t n = Stack->Pop()->AsInteger();
  if (n < 0 || n > 0x10FFFF || (n >= 0xD800 && n <= 0xDFFF)) return Error(kIllegalQuantity);
  runestring::RuneString s;
  s.Runes.push_back(static_cast<char32_t>(n));
  Stack->Push(types::NewToken(types::TokenType::STRING, s.String()));
  return {};
}

}  // namespace kestrodyn::applesoft
