// FOR, and the loop-stack mirror it shares with NEXT.
#include "core/dialect/applesoft/standard_command_asfor.h"

#include "core/dialect/applesoft/expression.h"
#include "core/dialect/token_classes.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"
#include "core/types/loop_stack.h"
#include "core/types/var_manager.h"
#include "core/types/variable.h"

namespace kestrodyn::applesoft {

using types::TokenList;
using types::TokenType;

namespace {

constexpr int64_t kMirror = 0xFF00;
constexpr size_t kMirrorWords = 255;

// A number for the loop, or why there is none.
Result<types::TokenPtr> LoopValue(interfaces::Interpretable& caller, const TokenList& tokens) {
  auto [v, err] = caller.GetDialect()->ParseTokensForResult(caller, tokens);
  if (err) return err;
  if (!v || v->Type == TokenType::UNKNOWN) return Error("SYNTAX ERROR");
  if (v->Type != TokenType::NUMBER && v->Type != TokenType::INTEGER) return Error(kTypeMismatch);
  return v;
}

}  // namespace

void MirrorLoopStack(interfaces::Interpretable& caller) {
  const auto words = caller.GetLoopStack()->MarshalBinary();
  for (size_t i = 0; i < words.size() && i < kMirrorWords; ++i)
    caller.SetMemory(kMirror + static_cast<int64_t>(i), words[i]);
}

std::pair<int64_t, Error> StandardCommandASFOR::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                        interfaces::Interpretable& caller, const TokenList& tokens,
                                                        std::shared_ptr<types::Algorithm> scope, types::CodeRef LPC) {
  const Error syntax("SYNTAX ERROR");
  if (tokens.Size() < 5) return {0, Error("Syntax Error")};
  const int eq = tokens.IndexOf(TokenType::ASSIGNMENT, "=");
  const int to = tokens.IndexOf(TokenType::KEYWORD, "to");
  const int step = tokens.IndexOf(TokenType::KEYWORD, "step");
  if (eq != 1 || to < eq || (step >= 0 && step < to)) return {0, syntax};
  const types::TokenPtr variable = tokens.Content[0];
  if (!variable || variable->Type != TokenType::VARIABLE) return {0, syntax};

  auto start = LoopValue(caller, tokens.SubList(eq + 1, to));
  if (!start) return {0, start.Err()};
  auto limit = LoopValue(caller, tokens.SubList(to + 1, step >= 0 ? step : tokens.Size()));
  if (!limit) return {0, limit.Err()};
  double by = 1;
  if (step >= 0) {
    auto s = LoopValue(caller, tokens.SubList(step + 1, tokens.Size()));
    if (!s) return {0, s.Err()};
    by = (*s)->AsExtended();
  }

  const std::string& name = variable->Content;
  const Error notNumber("FOR variable " + name + " must be a NUMBER");
  const std::string lower = dialect::Lower(name);
  if (lower.ends_with('$') || lower.ends_with('%')) return {0, notNumber};
  if (auto local = caller.GetLocal(); local && local->Exists(lower)) {
    auto var = local->Get(lower);
    if (!var || var->Kind != types::VariableType::Float) return {0, notNumber};
  }

  auto loops = caller.GetLoopStack();
  if (const int64_t same = caller.IndexOfLoopFromBase(name); same >= 0) (void)loops->Remove(static_cast<int>(same));
  if (loops->Size() >= kMaxOpenLoops) return {0, Error("OUT OF MEMORY ERROR")};

  TokenList assign;
  assign.Open = true;
  assign.Push(variable);
  assign.Push(types::NewToken(TokenType::ASSIGNMENT, "="));
  assign.Push(*start);
  auto dialect = caller.GetDialect();
  if (Error err = dialect->ExecuteDirectCommand(assign, caller, scope, std::make_shared<types::CodeRef>(LPC)))
    return {0, err};

  types::LoopState entry;
  entry.Start = (*start)->AsExtended();
  entry.Finish = (*limit)->AsExtended();
  entry.Step = by;
  entry.VarName = name;
  if (scope) entry.Code = *scope;
  entry.Entry = caller.GetNextStatement(LPC);
  loops->Add(entry);
  caller.SetLoopVariable(name);
  caller.SetLoopStep(by);
  MirrorLoopStack(caller);
  return {0, {}};
}

}  // namespace kestrodyn::applesoft
