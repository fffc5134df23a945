// FOR, and the loop-stack mirror it shares with NEXT.
#include "core/dialect/applesoft/standard_command_asfor.h"

#include <bit>

#include "core/dialect/applesoft/expression.h"
#include "core/dialect/applesoft/prepared_expression.h"
#include "core/dialect/dialect.h"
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

// Where the start, the limit and the step lie in a FOR's tokens; false where they are not a FOR's.
struct Parts {
  int eq = -1, to = -1, step = -1;
};
bool FindParts(const TokenList& tokens, Parts& p) {
  p.eq = tokens.IndexOf(TokenType::ASSIGNMENT, "=");
  p.to = tokens.IndexOf(TokenType::KEYWORD, "to");
  p.step = tokens.IndexOf(TokenType::KEYWORD, "step");
  if (p.eq != 1 || p.to < p.eq || (p.step >= 0 && p.step < p.to)) return false;
  const types::TokenPtr& variable = tokens.Content[0];
  return variable && variable->Type == TokenType::VARIABLE;
}

// A number for the loop from the value the evaluator gave, or why there is none.
Result<types::TokenPtr> LoopNumber(std::pair<types::TokenPtr, Error> result) {
  auto& [v, err] = result;
  if (err) return err;
  if (!v || v->Type == TokenType::UNKNOWN) return Error("SYNTAX ERROR");
  if (v->Type != TokenType::NUMBER && v->Type != TokenType::INTEGER) return Error(kTypeMismatch);
  return v;
}

Result<types::TokenPtr> LoopValue(interfaces::Interpretable& caller, const TokenList& tokens) {
  return LoopNumber(caller.GetDialect()->ParseTokensForResult(caller, tokens));
}

// The same from the prepared expression, which gives what the evaluator gives.
Result<types::TokenPtr> LoopValue(PreparedRun& run, const PreparedExpression& e) {
  dialect::Value v;
  if (Error err = e.Run(run, v)) return LoopNumber({types::NewToken(TokenType::UNKNOWN, ""), err});
  return LoopNumber({v.ToToken(), {}});
}

// Only the number of that value, where no token of it is needed: a number's token keeps the value's number as
// the one it reads as.
Result<double> LoopNumber(PreparedRun& run, const PreparedExpression& e) {
  dialect::Value v;
  if (Error err = e.Run(run, v)) return err;
  if (v.Type == TokenType::UNKNOWN) return Error("SYNTAX ERROR");
  if (v.Type != TokenType::NUMBER && v.Type != TokenType::INTEGER) return Error(kTypeMismatch);
  return v.Number;
}

// The statement that sets the loop's variable to the start.
TokenList StartAssignment(const types::TokenPtr& variable, const types::TokenPtr& start) {
  TokenList assign;
  assign.Open = true;
  assign.Push(variable);
  assign.Push(types::NewToken(TokenType::ASSIGNMENT, "="));
  assign.Push(start);
  return assign;
}

// The loop opened on the stack from its values, its variable set to the start by the assignment.
std::pair<int64_t, Error> OpenLoop(interfaces::Interpretable& caller, const types::TokenPtr& variable,
                                   const types::TokenPtr& start, double limit, double by, const TokenList& assign,
                                   const std::shared_ptr<types::Algorithm>& scope, types::CodeRef LPC) {
  const std::string& name = variable->Content;
  const auto notNumber = [&name] { return Error("FOR variable " + name + " must be a NUMBER"); };
  const std::string lower = dialect::Lower(name);
  if (lower.ends_with('$') || lower.ends_with('%')) return {0, notNumber()};
  if (auto local = caller.GetLocal(); local && local->Exists(lower)) {
    auto var = local->Get(lower);
    if (!var || var->Kind != types::VariableType::Float) return {0, notNumber()};
  }

  auto loops = caller.GetLoopStack();
  if (const int64_t same = caller.IndexOfLoopFromBase(name); same >= 0) (void)loops->Remove(static_cast<int>(same));
  if (loops->Size() >= kMaxOpenLoops) return {0, Error("OUT OF MEMORY ERROR")};

  auto dialect = caller.GetDialect();
  if (Error err = dialect->ExecuteDirectCommand(assign, caller, scope, std::make_shared<types::CodeRef>(LPC)))
    return {0, err};

  types::LoopState entry{.Step = by,
                         .Start = start->AsExtended(),
                         .Finish = limit,
                         .VarName = name,
                         .Code = scope ? *scope : types::Algorithm(),
                         .Entry = caller.GetNextStatement(LPC)};
  loops->Add(std::move(entry));
  caller.SetLoopVariable(name);
  caller.SetLoopStep(by);
  MirrorLoopStack(caller);
  return {0, {}};
}

struct PreparedFor final : PreparedArgs {
  dialect::Dialect* dialect = nullptr;
  std::unique_ptr<PreparedExpression> start, limit, step;  // no step: 1
  // The last start's assignment, kept with its prepared form while the start is the same token for token: a
  // loop opened again and again from one start sets its variable as a stored statement does.
  mutable TokenList assign;
  mutable types::TokenPtr assigned;
};

// The assignment of the start kept in f, made anew unless the start is the one kept: of its kind, its text and
// its number. Whether it was kept.
bool KeepStart(const PreparedFor& f, const types::TokenPtr& variable, const types::TokenPtr& start) {
  const types::TokenPtr& was = f.assigned;
  if (was && was->Type == start->Type && was->Content == start->Content && was->HasNumber == start->HasNumber &&
      std::bit_cast<uint64_t>(was->Number) == std::bit_cast<uint64_t>(start->Number) && f.assign.Size() == 3 &&
      f.assign.Content[0] == variable)
    return true;
  f.assigned = start;
  f.assign = StartAssignment(variable, start);
  return false;
}

}  // namespace

void MirrorLoopStack(interfaces::Interpretable& caller) {
  uint64_t words[kMirrorWords];
  const size_t n = caller.GetLoopStack()->MarshalInto(words);
  caller.SetMemoryWords(kMirror, std::span<const uint64_t>(words, n));
}

std::pair<int64_t, Error> StandardCommandASFOR::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                        interfaces::Interpretable& caller, const TokenList& tokens,
                                                        std::shared_ptr<types::Algorithm> scope, types::CodeRef LPC) {
  if (tokens.Size() < 5) return {0, Error("Syntax Error")};
  Parts p;
  if (!FindParts(tokens, p)) return {0, Error("SYNTAX ERROR")};
  auto start = LoopValue(caller, tokens.SubList(p.eq + 1, p.to));
  if (!start) return {0, start.Err()};
  auto limit = LoopValue(caller, tokens.SubList(p.to + 1, p.step >= 0 ? p.step : tokens.Size()));
  if (!limit) return {0, limit.Err()};
  double by = 1;
  if (p.step >= 0) {
    auto s = LoopValue(caller, tokens.SubList(p.step + 1, tokens.Size()));
    if (!s) return {0, s.Err()};
    by = (*s)->AsExtended();
  }
  return OpenLoop(caller, tokens.Content[0], *start, (*limit)->AsExtended(), by,
                  StartAssignment(tokens.Content[0], *start), scope, LPC);
}

std::unique_ptr<PreparedArgs> StandardCommandASFOR::Prepare(dialect::Dialect& d, const TokenList& tokens) {
  Parts p;
  if (tokens.Size() < 5 || !FindParts(tokens, p)) return nullptr;
  const std::span<const types::TokenPtr> all(tokens.Content);
  const auto part = [&](int from, int to) {
    return PreparedExpression::Make(d, all.subspan(static_cast<size_t>(from), static_cast<size_t>(to - from)));
  };
  auto f = std::make_unique<PreparedFor>();
  f->dialect = &d;
  f->start = part(p.eq + 1, p.to);
  f->limit = part(p.to + 1, p.step >= 0 ? p.step : tokens.Size());
  if (p.step >= 0) f->step = part(p.step + 1, tokens.Size());
  return f;
}

std::pair<int64_t, Error> StandardCommandASFOR::ExecutePrepared(interfaces::Interpretable& caller,
                                                                const PreparedArgs& form, const TokenList& tokens,
                                                                const std::shared_ptr<types::Algorithm>& scope,
                                                                types::CodeRef LPC) {
  const auto& f = static_cast<const PreparedFor&>(form);
  // Another language's evaluator reads the values its own way.
  if (caller.DialectNow() != f.dialect) return Execute(nullptr, caller, tokens, scope, LPC);
  PreparedRun run(*f.dialect, caller);
  auto start = LoopValue(run, *f.start);
  if (!start) return {0, start.Err()};
  const Result<double> limit = LoopNumber(run, *f.limit);
  if (!limit) return {0, limit.Err()};
  double by = 1;
  if (f.step) {
    const Result<double> s = LoopNumber(run, *f.step);
    if (!s) return {0, s.Err()};
    by = *s;
  }
  const types::TokenPtr& variable = tokens.Content[0];
  // Prepared from its second use on: a start that changes every time is not worth preparing.
  if (KeepStart(f, variable, *start)) caller.GetDialect()->PrepareStatement(f.assign);
  const types::TokenPtr kept = f.assigned;
  return OpenLoop(caller, variable, kept, *limit, by, f.assign, scope, LPC);
}

}  // namespace kestrodyn::applesoft
