// MEMBER.
#include "core/dialect/logo/standard_function_member.h"

#include <string_view>

#include "core/dialect/logo/values.h"

namespace kestrodyn::logo {

namespace {

// The byte position of the first occurrence of key in text that starts and ends between characters; npos for none.
size_t findWholeRunes(std::string_view text, std::string_view key) {
  size_t boundary = 0;  // the start of a character, never past the candidate
  for (size_t at = text.find(key); at != std::string_view::npos; at = text.find(key, at + 1)) {
    while (boundary < at) boundary = RuneEnd(text, boundary);
    if (boundary != at) continue;
    size_t end = at;
    while (end < at + key.size()) end = RuneEnd(text, end);
    if (end == at + key.size()) return at;
  }
  return std::string_view::npos;
}

}  // namespace

Error StandardFunctionMEMBER::Report(types::TokenList& stack) {
  const types::TokenPtr thing = stack.Pop();
  const types::TokenPtr key = stack.Pop();
  if (IsList(*thing)) {
    const int at = thing->List ? thing->List->IndexOfN(-1, types::TokenType::UNKNOWN, key->Content) : -1;
    stack.Push(at >= 0 ? thing->SubListAsToken(at, thing->List->Size()) : NewWord(""));
    return {};
  }
  const size_t at = findWholeRunes(thing->Content, key->Content);
  stack.Push(NewWord(at == std::string_view::npos ? "" : thing->Content.substr(at)));
  return {};
}

}  // namespace kestrodyn::logo
