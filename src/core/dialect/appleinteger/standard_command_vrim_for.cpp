// FOR of Integer BASIC.
#include "core/dialect/appleinteger/standard_command_vrim_for.h"

#include "core/dialect/appleinteger/standard_command_vrim_impliedassign.h"
#include "core/dialect/token_classes.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"
#include "core/types/loop_stack.h"
#include "core/types/var_manager.h"
#include "core/types/variable.h"

namespace kestrodyn::appleinteger {

using types::TokenList;
using types::TokenPtr;
using types::TokenType;

namespace {

// Opens a loop in stages: the statement is cut at "=", TO and STEP, its values are evaluated, and
// only then are the loop stack and the variable touched. Each part goes through ForValue, so a
// syntax or evaluation error leaves open loops and variables as those evaluations left them. The
// start is then stored by running an ordinary assignment, and the loop's bounds, step and re-entry
// point go on the caller's loop stack.
const Error kForSyntax("SYNTAX ERROR");

// The value of one part of the statement; an empty part, or one without a value, is refused.
Result<TokenPtr> ForValue(interfaces::Interpretable& caller, const TokenList& tokens, int from, int to) {
  // In "FOR I = 1 TO STEP 2" the limit runs from 4 to 4, so it is refused here before anything is
  // evaluated.
  if (from >= to) return kForSyntax;
  TokenList part = tokens.SubList(from, to);
  part.Open = true;
  auto [v, err] = caller.GetDialect()->ParseTokensForResult(caller, part);
  if (err) return err;
  if (!v || v->Type == TokenType::UNKNOWN) return kForSyntax;
  return v;
}

}  // namespace

std::pair<int64_t, Error> StandardCommandVrimFOR::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                          interfaces::Interpretable& caller, const TokenList& tokens,
                                                          std::shared_ptr<types::Algorithm> scope,
                                                          types::CodeRef LPC) {
  if (tokens.Size() < 5) return {0, Error("Syntax Error")};
  // For "I = 1 TO 9 STEP 2" these are 1, 3 and 5, which puts the start at 2, the limit at 4 and
  // the step at 6. A missing TO gives a negative index and fails the order test below.
  const int eq = tokens.IndexOf(TokenType::ASSIGNMENT, "=");
  const int to = tokens.IndexOf(TokenType::KEYWORD, "to");
  const int step = tokens.IndexOf(TokenType::KEYWORD, "step");
  // One name, then "=", then TO, then STEP if any.
  if (eq != 1 || to < eq || (step >= 0 && step < to)) return {0, kForSyntax};
  const TokenPtr variable = tokens.Content[0];
  if (!variable || variable->Type != TokenType::VARIABLE) return {0, kForSyntax};
  if (NamesFunction(caller.GetDialect()->GetFunctions(), *variable)) return {0, kForSyntax};
  const std::string name = dialect::Lower(variable->Content);
  if (name.ends_with('$')) return {0, Error("TYPE ERR")};

  // Start, step and limit, in that order; a failing one opens no loop.
  auto start = ForValue(caller, tokens, eq + 1, to);
  if (!start) return {0, start.Err()};
  double by = 1;
  if (step >= 0) {
    auto s = ForValue(caller, tokens, step + 1, tokens.Size());
    if (!s) return {0, s.Err()};
    by = (*s)->AsExtended();
  }
  auto limit = ForValue(caller, tokens, to + 1, step >= 0 ? step : tokens.Size());
  if (!limit) return {0, limit.Err()};

  auto loops = caller.GetLoopStack();
  // A loop already open on this variable is replaced, not nested. It goes before the count is
  // tested, so restarting a loop while the stack is full still finds room.
  if (const int64_t same = caller.IndexOfLoop(name); same >= 0) (void)loops->Remove(static_cast<int>(same));
  if (loops->Size() >= kMaxOpenLoops) return {0, Error("MEM FULL ERR")};
  auto local = caller.GetLocal();
  if (!local) return {0, kForSyntax};
  if (local->Exists(name)) {
    auto var = local->Get(name);
    if (!var || var->Kind != types::VariableType::Integer) return {0, Error("TYPE ERR")};
  } else if (Error err = types::NewVariableP(*local, name, types::VariableType::Integer, "0", true).second) {
    return {0, err};
  }

  // The start is stored as an assignment is, with its own cost; an error there is shown by that path.
  TokenList assign;
  // The value already computed is assigned, so the start expression is not evaluated a second
  // time.
  assign.Open = true;
  assign.Push(variable);
  assign.Push(types::NewToken(TokenType::ASSIGNMENT, "="));
  assign.Push(*start);
  (void)caller.GetDialect()->ExecuteDirectCommand(assign, caller, scope, std::make_shared<types::CodeRef>(LPC));

  types::LoopState entry;
  entry.VarName = name;
  entry.Start = (*start)->AsExtended();
  entry.Finish = (*limit)->AsExtended();
  entry.Step = by;
  if (scope) entry.Code = *scope;
  // The loop re-enters at the statement after the FOR. Start and limit are not compared here, so
  // "FOR I = 5 TO 1" still opens a loop.
  entry.Entry = caller.GetNextStatement(LPC);
  loops->Add(entry);
  caller.SetLoopVariable(name);
  caller.SetLoopStep(by);
  return {0, {}};
}

}  // namespace kestrodyn::appleinteger
