// GOSUB.
#include "core/dialect/applesoft/standard_command_gosub.h"

#include "core/dialect/applesoft/standard_command_goto.h"
#include "core/interfaces/call_stack.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"
#include "core/types/entity_state.h"

namespace kestrodyn::applesoft {

using types::EntityState;

std::pair<int64_t, Error> StandardCommandGOSUB::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                        interfaces::Interpretable& caller,
                                                        const types::TokenList& tokens,
                                                        std::shared_ptr<types::Algorithm>, types::CodeRef) {
  auto target = EvaluateJumpTarget(caller, tokens);
  if (!target) return {0, target.Err()};
  const EntityState state = caller.GetState();
  if (state != EntityState::RUNNING && state != EntityState::RUNNING_INTERACTIVE) return {0, {}};
  // Typed at the prompt, the call goes into the stored program, run in direct mode, and its RETURN comes back to
  // the typed line: the frame keeps the typed line's code and position.
  auto code = std::make_shared<types::Algorithm>(caller.GetCode());
  const types::CodeRef to{.Line = target->line};
  const bool found = state == EntityState::RUNNING ? caller.IsCodeRefValid(to) : [&] {
    const auto [line, ok] = code->Get(to.Line);
    return ok && !line.empty() && line.front().Size() > 0;
  }();
  if (!found) return {0, MissingLine(*target)};
  if (caller.GetStack()->Size() >= kMaxOpenCalls) return {0, Error("OUT OF MEMORY ERROR")};
  auto stack = caller.GetTokenStack();
  caller.Call(to, std::move(code), state, false, caller.GetVarPrefix(), stack ? *stack : types::TokenList{},
              caller.GetDialect());
  return {0, {}};
}

}  // namespace kestrodyn::applesoft
