// TO only starts the definition: the executor collects the lines up to END and makes the procedure. Anything on the
// TO line after the input names is dropped.
#include "core/dialect/logo/standard_command_to.h"

#include <string>
#include <vector>

#include "core/dialect/logo/control_common.h"
#include "core/dialect/logo/dialect_logo.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::logo {

namespace {

using types::TokenType;

// A procedure's name is a word. The reader takes a defined name as a call before it looks at anything else, so a
// procedure named by a number, an operator, a bracket or a quote would take that lexeme over in every line.
bool namesProcedure(const types::Token& t) {
  switch (t.Type) {
    case TokenType::DYNAMICKEYWORD:
    case TokenType::DYNAMICFUNCTION:
    case TokenType::KEYWORD:
    case TokenType::FUNCTION:
    case TokenType::LOGIC:
    case TokenType::TYPENAME:
    case TokenType::STRING: return !t.Content.empty();
    default: return false;
  }
}

// Names the lexeme at index at as typed: a quote or a colon with the word, number or sign it stands before.
Error refused(const types::TokenList& tokens, size_t at) {
  const auto shown = [&](size_t k) {
    types::TokenList one;
    one.Push(tokens.Content[k]);
    return LogoText(one);
  };
  std::string text = shown(at);
  const TokenType type = tokens.Content[at]->Type;
  if ((type == TokenType::LOGOVAR || type == TokenType::LOGOPARAM) && at + 1 < tokens.Content.size())
    text += shown(at + 1);
  return Error("TO DOESN'T LIKE " + text + " AS INPUT");
}

}  // namespace

std::pair<int64_t, Error> StandardCommandTO::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                     interfaces::Interpretable& caller,
                                                     const types::TokenList& tokens,
                                                     std::shared_ptr<types::Algorithm>, types::CodeRef) {
  if (tokens.Size() == 0) return {0, {}};
  const types::TokenPtr& first = tokens.Content[0];
  if (!namesProcedure(*first)) return {0, refused(tokens, 0)};
  std::string name = first->Content;
  if (first->Type == TokenType::STRING) {
    auto [value, err] = Evaluate(caller, std::span(tokens.Content).first(1));
    if (err) return {0, err};
    name = value->Content;
  }
  std::vector<std::string> params;
  for (size_t i = 1; i < tokens.Content.size(); i++) {
    const TokenType type = tokens.Content[i]->Type;
    // A colon the reader kept apart from the word after it: a command's or a reporter's name, a number, or
    // nothing. No input of that name could be read in the body.
    if (type == TokenType::LOGOPARAM) return {0, refused(tokens, i)};
    if (type != TokenType::VARIABLE) break;
    params.push_back(tokens.Content[i]->Content);
  }
  caller.GetDialect()->StartProc(name, params, "");
  caller.SetPrompt(">");
  return {0, {}};
}

}  // namespace kestrodyn::logo
