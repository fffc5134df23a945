// ITEM.
#include "core/dialect/logo/standard_function_item.h"

#include "core/dialect/logo/values.h"

namespace kestrodyn::logo {

// Pops the thing before the index, since the last input is on top; a list gives the element
// itself, a word one character.
Error StandardFunctionITEM::Report(types::TokenList& stack) {
  const types::TokenPtr thing = stack.Pop();
  const int64_t index = IntegerOf(*stack.Pop());
  if (IsList(*thing)) {
    const int64_t n = thing->List ? thing->List->Size() : 0;
    stack.Push(index >= 1 && index <= n ? thing->List->Content[static_cast<size_t>(index - 1)] : NewWord(""));
    return {};
  }
  const std::string& text = thing->Content;
  // An index below 1 becomes the end of the text, so it gives the empty word too.
  const size_t at = index >= 1 ? RuneOffset(text, index) : text.size();
  stack.Push(NewWord(at < text.size() ? text.substr(at, RuneEnd(text, at) - at) : ""));
  return {};
}

}  // namespace kestrodyn::logo
