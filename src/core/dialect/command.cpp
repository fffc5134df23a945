// Argument evaluation shared by the commands.
#include "core/dialect/command.h"

#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::dialect {

std::pair<types::TokenList, Error> Command::Expect(interfaces::Interpretable& ent, const types::TokenList& tokens,
                                                   int count) {
  auto [value, err] = ent.GetDialect()->ParseTokensForResult(ent, tokens);
  // On failure the caller gets back the tokens it passed in, unevaluated, beside the error.
  if (err) return {tokens, err};
  types::TokenList values;
  if (value && value->Type == types::TokenType::LIST && value->List) {
    values = *value->List;
  } else if (value) {
    values.Push(value);
  }
  // A negative count lifts the limit. With count 1 and values 5 and 7, the message names 7, the
  // first one too many; too few values raise no error here.
  if (count >= 0 && values.Size() > count) {
    return {values, Error("I DON'T KNOW WHAT TO DO WITH " + values.Content[static_cast<size_t>(count)]->Content)};
  }
  return {values, {}};
}

}  // namespace kestrodyn::dialect
