// WORD.
#include "core/dialect/logo/standard_function_word.h"

#include <utility>

#include "core/dialect/dialect.h"
#include "core/dialect/logo/values.h"

namespace kestrodyn::logo {

// Joins the texts from the first input to the last in one string, then replaces the whole stack
// with that word.
Error StandardFunctionWORD::Report(types::TokenList& stack) {
  const Error tooLong("STRING TOO LONG");
  std::string out;
  const auto append = [&](const std::string& text) {
    // Tested before the append, so out never passes the limit; a text that just reaches it still
    // fits.
    if (out.size() + text.size() > dialect::kMaxStringLength) return false;
    out += text;
    return true;
  };
  for (const types::TokenPtr& in : stack.Content) {
    if (!IsList(*in)) {
      if (!append(in->Content)) return tooLong;
    } else if (in->List) {
      // One level is opened; an element adds its own Content, whatever its type.
      for (const types::TokenPtr& e : in->List->Content)
        if (!append(e->Content)) return tooLong;
    }
  }
  stack.Clear();
  stack.Push(types::NewToken(types::TokenType::WORD, std::move(out)));
  return {};
}

}  // namespace kestrodyn::logo
