// GOTO, and the target evaluation GOSUB shares.
#include "core/dialect/applesoft/standard_command_goto.h"

#include <cmath>
#include <limits>

#include "core/dialect/applesoft/prepared_expression.h"
#include "core/dialect/dialect.h"
#include "core/interfaces/call_stack.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"
#include "core/interfaces/stack_entry.h"
#include "core/types/entity_state.h"

namespace kestrodyn::applesoft {

using types::EntityState;
using types::TokenType;

namespace {

// A jump is made in two steps: the target is turned into a line number, then the caller is moved
// there if the line exists. Execute evaluates the tokens on each run, while the prepared path
// reuses a PreparedJump and goes back to Execute when the caller's dialect is not the one it was
// prepared for. Both paths end in JumpTo, and a missing line is reported with the target's own
// text.
const Error kLineRequired("LINE NUMBER REQUIRED");

Result<JumpTarget> TargetOf(const types::TokenPtr& value) {
  // A null value is refused too, with empty parentheses in the message. PreparedLine also comes
  // here for the error of a value that is no number.
  if (!value || (value->Type != TokenType::INTEGER && value->Type != TokenType::NUMBER))
    return Error("LINE NUMBER MUST BE NUMERIC (" + (value ? value->Content : std::string()) + ")");
  return JumpTarget{.line = value->AsInteger(), .text = value->Content};
}

// Where GOTO goes once its target is known: false, with nothing changed, when the line does not exist.
bool JumpTo(interfaces::Interpretable& caller, int64_t line) {
  const types::CodeRef to{.Line = line, .SubIndex = -1};
  const EntityState before = caller.GetState();
  if (before == EntityState::RUNNING) [[likely]] {
    // The line is checked before the jump, so a missing one leaves the program's position alone
    // for the error.
    if (!caller.IsCodeRefValid(to)) return false;
    caller.Jump(to);
    return true;
  }
  // Typed at the prompt, GOTO starts the stored program at the target; a missing target leaves the prompt as it
  // was, so the error is one of the typed line.
  const bool start = !InTypedCall(caller);
  // Started from the prompt, the state becomes RUNNING and the target is written to the PC. Inside
  // a typed GOSUB the state stays as it is, and the target goes to the LPC instead.
  if (start) caller.SetState(EntityState::RUNNING);
  if (!caller.IsCodeRefValid(to)) {
    if (start) caller.SetState(before);
    return false;
  }
  *(caller.GetState() == EntityState::RUNNING ? caller.GetPC() : caller.GetLPC()) = to;
  return true;
}

// The line a number names, as its token reads it.
int64_t LineOfNumber(double v) {
  const double f = std::floor(v);
  // Casting a double outside the int64 range is undefined, so such values are clamped first. The
  // negated test also catches NaN, which fails both comparisons and gives the minimum.
  if (!(f < 0x1p63)) return f >= 0x1p63 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
  if (f < -0x1p63) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(f);
}

}  // namespace

// Defined here and not in the header, where PreparedExpression is just declared: destroying the
// unique_ptr to it needs the complete type.
PreparedJump::PreparedJump() = default;
PreparedJump::~PreparedJump() = default;

std::unique_ptr<PreparedJump> PrepareJump(dialect::Dialect& d, const types::TokenList& tokens) {
  if (tokens.Size() == 0) return nullptr;
  auto f = std::make_unique<PreparedJump>();
  f->dialect = &d;
  f->target = PreparedExpression::Make(d, tokens.Content);
  const types::Token* only = tokens.Size() == 1 ? tokens.Content[0].get() : nullptr;
  if (only && (only->Type == TokenType::NUMBER || only->Type == TokenType::INTEGER) && only->HasNumber &&
      only->Number >= 0 && only->Number < 1e9) {
    f->literal = true;
    f->line = LineOfNumber(only->Number);
  }
  return f;
}

Result<int64_t> PreparedLine(interfaces::Interpretable& caller, const PreparedJump& f, dialect::Value& v) {
  // A literal leaves v untouched, so v holds a value just for evaluated targets.
  if (f.literal) return f.line;
  if (Error err = f.target->Run(*f.dialect, caller, v)) return err;
  // TargetOf is called here for its error alone; this type test mirrors its own, so it can't
  // succeed.
  if (v.Type != TokenType::INTEGER && v.Type != TokenType::NUMBER) return TargetOf(v.ToToken()).Err();
  // The line as the value's token reads it; its text is made only for the message.
  return LineOfNumber(v.Number);
}

JumpTarget PreparedTargetText(const PreparedJump& f, const types::TokenList& tokens, const dialect::Value& v) {
  // The text of a literal comes from the statement's token, as v was not filled. The tokens must
  // be those the form was prepared from.
  if (f.literal) return JumpTarget{.line = f.line, .text = tokens.Content[0]->Content};
  // The dereference relies on v being numeric, which PreparedLine has checked before it returned a
  // line.
  return *TargetOf(v.ToToken());
}

Result<JumpTarget> EvaluateJumpTarget(interfaces::Interpretable& caller, const types::TokenList& tokens) {
  if (tokens.Size() == 0) return kLineRequired;
  auto [value, err] = caller.GetDialect()->ParseTokensForResult(caller, tokens);
  if (err) return err;
  return TargetOf(value);
}

Error MissingLine(const JumpTarget& target) { return Error("LINE DOES NOT EXIST (" + target.text + ")"); }

bool InTypedCall(interfaces::Interpretable& caller) {
  const auto stack = caller.GetStack();
  // The size is tested first because back() on an empty stack is undefined.
  return stack->Size() > 0 && stack->Content.back()->State == EntityState::RUNNING_INTERACTIVE;
}

std::pair<int64_t, Error> StandardCommandGOTO::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                       interfaces::Interpretable& caller,
                                                       const types::TokenList& tokens,
                                                       std::shared_ptr<types::Algorithm>, types::CodeRef) {
  auto target = EvaluateJumpTarget(caller, tokens);
  if (!target) return {0, target.Err()};
  if (!JumpTo(caller, target->line)) return {0, MissingLine(*target)};
  return {0, {}};
}

std::unique_ptr<PreparedArgs> StandardCommandGOTO::Prepare(dialect::Dialect& d, const types::TokenList& tokens) {
  return PrepareJump(d, tokens);
}

std::pair<int64_t, Error> StandardCommandGOTO::ExecutePrepared(interfaces::Interpretable& caller,
                                                              const PreparedArgs& form, const types::TokenList& tokens,
                                                              const std::shared_ptr<types::Algorithm>& scope,
                                                              types::CodeRef LPC) {
  // The cast is unchecked: the form has to be one that Prepare made.
  const auto& f = static_cast<const PreparedJump&>(form);
  // Another language's evaluator reads the target its own way.
  if (caller.DialectNow() != f.dialect) return Execute(nullptr, caller, tokens, scope, LPC);
  dialect::Value v;
  auto line = PreparedLine(caller, f, v);
  if (!line) return {0, line.Err()};
  if (!JumpTo(caller, *line)) return {0, MissingLine(PreparedTargetText(f, tokens, v))};
  return {0, {}};
}

}  // namespace kestrodyn::applesoft
