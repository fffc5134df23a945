// GOTO, and the target evaluation GOSUB shares.
#include "core/dialect/applesoft/standard_command_goto.h"

#include "core/interfaces/call_stack.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"
#include "core/interfaces/stack_entry.h"
#include "core/types/entity_state.h"

namespace kestrodyn::applesoft {

using types::EntityState;
using types::TokenType;

Result<JumpTarget> EvaluateJumpTarget(interfaces::Interpretable& caller, const types::TokenList& tokens) {
  if (tokens.Size() == 0) return Error("LINE NUMBER REQUIRED");
  auto [value, err] = caller.GetDialect()->ParseTokensForResult(caller, tokens);
  if (err) return err;
  if (!value || (value->Type != TokenType::INTEGER && value->Type != TokenType::NUMBER))
    return Error("LINE NUMBER MUST BE NUMERIC (" + (value ? value->Content : std::string()) + ")");
  return JumpTarget{.line = value->AsInteger(), .text = value->Content};
}

Error MissingLine(const JumpTarget& target) { return Error("LINE DOES NOT EXIST (" + target.text + ")"); }

bool InTypedCall(interfaces::Interpretable& caller) {
  const auto stack = caller.GetStack();
  return stack->Size() > 0 && stack->Content.back()->State == EntityState::RUNNING_INTERACTIVE;
}

std::pair<int64_t, Error> StandardCommandGOTO::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                       interfaces::Interpretable& caller,
                                                       const types::TokenList& tokens,
                                                       std::shared_ptr<types::Algorithm>, types::CodeRef) {
  auto target = EvaluateJumpTarget(caller, tokens);
  if (!target) return {0, target.Err()};
  const types::CodeRef to{.Line = target->line, .SubIndex = -1};
  // Typed at the prompt, GOTO starts the stored program at the target; a missing target leaves the prompt as it
  // was, so the error is one of the typed line.
  const EntityState before = caller.GetState();
  const bool start = before != EntityState::RUNNING && !InTypedCall(caller);
  if (start) caller.SetState(EntityState::RUNNING);
  if (!caller.IsCodeRefValid(to)) {
    if (start) caller.SetState(before);
    return {0, MissingLine(*target)};
  }
  *(caller.GetState() == EntityState::RUNNING ? caller.GetPC() : caller.GetLPC()) = to;
  return {0, {}};
}

}  // namespace kestrodyn::applesoft
