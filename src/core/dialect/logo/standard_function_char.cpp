// CHAR.
#include "core/dialect/logo/standard_function_char.h"

#include <string>

#include "core/dialect/logo/values.h"
#include "utils/utf8.h"

namespace kestrodyn::logo {

Error StandardFunctionCHAR::Report(types::TokenList& stack) {
  const types::TokenPtr x = stack.Pop();
  std::string out = " ";
  if (x->IsNumeric()) {
    const int64_t code = x->AsInteger();
    // Out of range before any narrowing: a huge code must not wrap round to a valid one.
    const bool valid = code >= 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
    out.clear();
    utils::AppendUTF8(out, valid ? static_cast<char32_t>(code) : utils::kReplacementChar);
  }
  stack.Push(types::NewToken(types::TokenType::WORD, std::move(out)));
  return {};
}

}  // namespace kestrodyn::logo
