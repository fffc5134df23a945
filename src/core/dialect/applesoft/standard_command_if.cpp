// IF.
#include "core/dialect/applesoft/standard_command_if.h"

#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"
#include "core/types/entity_state.h"
#include "utils/number.h"

namespace kestrodyn::applesoft {

using types::TokenList;
using types::TokenType;

namespace {

// True is any value other than zero (so 0.5 is true), or a text that is not empty.
bool IsTrue(const types::Token& value) {
  if (value.Type == TokenType::STRING) return !value.Content.empty();
  return utils::StrToFloat64(value.Content) != 0;
}

}  // namespace

std::pair<int64_t, Error> StandardCommandIF::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                     interfaces::Interpretable& caller, const TokenList& tokens,
                                                     std::shared_ptr<types::Algorithm> scope, types::CodeRef LPC) {
  const int thenAt = tokens.IndexOf(TokenType::KEYWORD, "then");
  const int elseAt = tokens.IndexOf(TokenType::KEYWORD, "else");
  const int gotoAt = tokens.IndexOf(TokenType::KEYWORD, "goto");
  const int condEnd = thenAt >= 0 ? thenAt : gotoAt;
  if (condEnd < 0) return {0, Error("SYNTAX ERROR")};
  auto dialect = caller.GetDialect();
  auto [value, err] = dialect->ParseTokensForResult(caller, tokens.SubList(0, condEnd));
  if (err) return {0, err};
  const bool truth = value && IsTrue(*value);

  if (truth || elseAt >= 0) {
    const int from = thenAt >= 0 ? thenAt + 1 : gotoAt;
    TokenList branch = truth ? tokens.SubList(from, elseAt > from ? elseAt : tokens.Size())
                             : tokens.SubList(elseAt + 1, tokens.Size());
    if (branch.Size() == 0) return {0, {}};
    if (branch.Size() == 1 && branch.Content[0] &&
        (branch.Content[0]->Type == TokenType::NUMBER || branch.Content[0]->Type == TokenType::INTEGER))
      branch.Content.insert(branch.Content.begin(), types::NewToken(TokenType::KEYWORD, "goto"));
    return {0, dialect->ExecuteDirectCommand(branch, caller, std::move(scope), std::make_shared<types::CodeRef>(LPC))};
  }

  // False without ELSE: the rest of the line is skipped.
  const bool running = caller.GetState() == types::EntityState::RUNNING;
  const types::Algorithm code = running ? caller.GetCode() : caller.GetDirectAlgorithm();
  auto counter = running ? caller.GetPC() : caller.GetLPC();
  *counter = types::CodeRef{.Line = code.NextAfter(counter->Line), .SubIndex = -1};
  return {0, {}};
}

}  // namespace kestrodyn::applesoft
