// IF of Integer BASIC.
#include "core/dialect/appleinteger/standard_command_vrim_if.h"

#include "core/dialect/dialect.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"
#include "core/types/entity_state.h"

namespace kestrodyn::appleinteger {

using types::TokenList;
using types::TokenType;

namespace {

// The clauses running inside a clause of an IF on this task: as many as evaluations nest.
thread_local int nested = 0;

}  // namespace

std::pair<int64_t, Error> StandardCommandVrimIF::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                         interfaces::Interpretable& caller, const TokenList& tokens,
                                                         std::shared_ptr<types::Algorithm> scope,
                                                         types::CodeRef LPC) {
  // The first token is never THEN: "IF THEN ..." has no condition.
  const int thenAt = tokens.IndexOf(TokenType::KEYWORD, "then");
  if (thenAt < 0) return {0, Error("IF without THEN")};
  auto d = caller.GetDialect();
  TokenList condition = tokens.SubList(0, thenAt);
  condition.Open = true;
  auto [value, err] = d->ParseTokensForResult(caller, condition);
  if (err) return {0, err};

  if (!value || value->AsInteger() == 0) {
    // THEN governs its own statement only: the run goes on with the statement after the IF.
    auto counter = caller.GetState() == types::EntityState::RUNNING ? caller.GetPC() : caller.GetLPC();
    const types::CodeRef next = caller.GetNextStatement(LPC);
    *counter = types::CodeRef{.Line = next.Line, .Statement = next.Statement, .Token = 0, .SubIndex = -1};
    return {0, {}};
  }
  TokenList clause = tokens.SubList(thenAt + 1, tokens.Size());
  clause.Open = true;
  if (clause.Size() == 0) return {0, Error("Badly formed IF statement")};
  if (clause.Size() == 1 && clause.Content[0] &&
      (clause.Content[0]->Type == TokenType::NUMBER || clause.Content[0]->Type == TokenType::INTEGER))
    clause.Content.insert(clause.Content.begin(), types::NewToken(TokenType::KEYWORD, "goto"));
  if (nested >= dialect::kMaxFormulaDepth) return {0, Error("FORMULA TOO COMPLEX")};
  struct Inside {
    Inside() { ++nested; }
    ~Inside() { --nested; }
    Inside(const Inside&) = delete;
    Inside& operator=(const Inside&) = delete;
  } inside;
  // The clause's own errors are shown where it runs; one it cannot run at all comes back.
  return {0, d->ExecuteDirectCommand(clause, caller, std::move(scope), std::make_shared<types::CodeRef>(LPC))};
}

}  // namespace kestrodyn::appleinteger
