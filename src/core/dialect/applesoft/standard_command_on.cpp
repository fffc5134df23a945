// ON n GOTO and ON n GOSUB.
#include "core/dialect/applesoft/standard_command_on.h"

#include <vector>

#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::applesoft {

using types::TokenType;

// Evaluates the selector left of the GOTO or GOSUB word, then the comma-separated targets right of
// it, and hands the dialect a two-token direct command made of that word and the chosen target.
// The jump therefore runs as a plain GOTO or GOSUB would, with the caller's scope and a copy of
// its position.
std::pair<int64_t, Error> StandardCommandON::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                     interfaces::Interpretable& caller, const types::TokenList& tokens,
                                                     std::shared_ptr<types::Algorithm> scope, types::CodeRef LPC) {
  const Error syntax("SYNTAX ERROR");
  int at = tokens.IndexOf(TokenType::KEYWORD, "gosub");
  if (at < 0) at = tokens.IndexOf(TokenType::KEYWORD, "goto");
  if (at < 0) return {0, syntax};
  auto dialect = caller.GetDialect();
  auto [selector, err] = dialect->ParseTokensForResult(caller, tokens.SubList(0, at));
  if (err) return {0, err};
  if (!selector || (selector->Type != TokenType::INTEGER && selector->Type != TokenType::NUMBER &&
                    selector->Type != TokenType::BOOLEAN))
    return {0, syntax};
  const int64_t n = selector->AsInteger();
  // Every target is checked before any jump.
  std::vector<types::TokenPtr> targets;
  for (const auto& part : caller.SplitOnTokenWithBrackets(tokens.SubList(at + 1, tokens.Size()),
                                                          *types::NewToken(TokenType::SEPARATOR, ","))) {
    auto [v, perr] = dialect->ParseTokensForResult(caller, part);
    if (perr) return {0, perr};
    if (!v || v->Type != TokenType::NUMBER) return {0, syntax};
    targets.push_back(v);
  }
  // Targets count from 1. With two targets, a selector of 0 or 3 jumps nowhere and gives no error.
  if (n < 1 || n > static_cast<int64_t>(targets.size())) return {0, {}};
  types::TokenList jump;
  jump.Open = true;
  // The original keyword token is reused, so one path serves both words; n = 2 picks targets[1].
  jump.Push(tokens.Content[static_cast<size_t>(at)]);
  jump.Push(targets[static_cast<size_t>(n - 1)]);
  return {0, dialect->ExecuteDirectCommand(jump, caller, std::move(scope), std::make_shared<types::CodeRef>(LPC))};
}

}  // namespace kestrodyn::applesoft
