// ASCII: the first character's code point, which for ASCII text is its byte.
#include "core/dialect/logo/standard_function_ascii.h"

#include "core/dialect/logo/values.h"
#include "utils/number.h"

namespace kestrodyn::logo {

Error StandardFunctionASCII::Report(types::TokenList& stack) {
  const types::TokenPtr x = stack.Pop();
  const char32_t code = IsList(*x) || x->Content.empty() ? 0 : FirstRune(x->Content);
  stack.Push(types::NewToken(types::TokenType::WORD, utils::IntToStr(code)));
  return {};
}

}  // namespace kestrodyn::logo
