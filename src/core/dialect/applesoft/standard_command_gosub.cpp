// GOSUB.
#include "core/dialect/applesoft/standard_command_gosub.h"

#include "core/dialect/applesoft/standard_command_goto.h"
#include "core/dialect/dialect.h"
#include "core/interfaces/call_stack.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"
#include "core/types/entity_state.h"

namespace kestrodyn::applesoft {

using types::EntityState;

namespace {

// The call of a line once its target is known; missing() gives the target's text for the message.
template <class Missing>
std::pair<int64_t, Error> CallLine(interfaces::Interpretable& caller, int64_t line, Missing missing) {
  const EntityState state = caller.GetState();
  if (state != EntityState::RUNNING && state != EntityState::RUNNING_INTERACTIVE) return {0, {}};
  const types::CodeRef to{.Line = line};
  // A running program calls within its own code, which stays where it is. Typed at the prompt, the call goes
  // into the stored program, run in direct mode, and its RETURN comes back to the typed line: the frame keeps the
  // typed line's code and position.
  std::shared_ptr<types::Algorithm> code;
  bool found = false;
  if (state == EntityState::RUNNING) {
    found = caller.IsCodeRefValid(to);
  } else {
    code = std::make_shared<types::Algorithm>(caller.GetCode());
    const auto [stored, ok] = code->Get(to.Line);
    found = ok && !stored.empty() && stored.front().Size() > 0;
  }
  if (!found) return {0, MissingLine(missing())};
  if (caller.GetStack()->Size() >= kMaxOpenCalls) return {0, Error("OUT OF MEMORY ERROR")};
  caller.CallWithin(to, std::move(code), state);
  return {0, {}};
}

}  // namespace

std::pair<int64_t, Error> StandardCommandGOSUB::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                        interfaces::Interpretable& caller,
                                                        const types::TokenList& tokens,
                                                        std::shared_ptr<types::Algorithm>, types::CodeRef) {
  auto target = EvaluateJumpTarget(caller, tokens);
  if (!target) return {0, target.Err()};
  return CallLine(caller, target->line, [&] { return *target; });
}

std::unique_ptr<PreparedArgs> StandardCommandGOSUB::Prepare(dialect::Dialect& d, const types::TokenList& tokens) {
  return PrepareJump(d, tokens);
}

std::pair<int64_t, Error> StandardCommandGOSUB::ExecutePrepared(interfaces::Interpretable& caller,
                                                               const PreparedArgs& form, const types::TokenList& tokens,
                                                               const std::shared_ptr<types::Algorithm>& scope,
                                                               types::CodeRef LPC) {
  const auto& f = static_cast<const PreparedJump&>(form);
  if (caller.DialectNow() != f.dialect) return Execute(nullptr, caller, tokens, scope, LPC);
  dialect::Value v;
  auto line = PreparedLine(caller, f, v);
  if (!line) return {0, line.Err()};
  return CallLine(caller, *line, [&] { return PreparedTargetText(f, tokens, v); });
}

}  // namespace kestrodyn::applesoft
