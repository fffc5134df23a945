// DEF FN.
#include "core/dialect/applesoft/standard_command_def.h"

#include "core/dialect/token_classes.h"
#include "core/interfaces/interpretable.h"
#include "core/interfaces/multi_argument_function.h"

namespace kestrodyn::applesoft {

using types::TokenList;
using types::TokenType;

// Matches the fixed head of the statement token by token, then files the rest as the function's
// body. The body is not evaluated here, so a mistake in it does not show when DEF runs.
std::pair<int64_t, Error> StandardCommandDEF::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                      interfaces::Interpretable& caller, const TokenList& tokens,
                                                      std::shared_ptr<types::Algorithm>, types::CodeRef) {
  const auto is = [&](int i, TokenType type, const char* text) {
    const auto t = tokens.Get(i);
    return t && t->Type == type && (!text || dialect::EqualFold(t->Content, text));
  };
  // In DEF FN A(X) = X*2 the tokens 0 to 5 are FN, A, (, X, ) and =, so the body starts at token
  // 6.
  if (!is(0, TokenType::KEYWORD, "fn") || !is(1, TokenType::VARIABLE, nullptr) ||
      !is(2, TokenType::OBRACKET, "(") || !is(3, TokenType::VARIABLE, nullptr) ||
      !is(4, TokenType::CBRACKET, ")") || !is(5, TokenType::ASSIGNMENT, "="))
    return {0, Error("SYNTAX ERROR")};
  interfaces::MultiArgumentFunction maf;
  maf.Arguments.Push(tokens.Get(3));
  maf.Expression = tokens.SubList(6, tokens.Size());
  // The table key is lower-case, so a lookup has to fold the name the same way. The parameter
  // token keeps its spelling.
  caller.SetMultiArgFunc(dialect::Lower(tokens.Get(1)->Content), maf);
  return {0, {}};
}

}  // namespace kestrodyn::applesoft
