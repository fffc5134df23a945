// RETURN.
#include "core/dialect/applesoft/standard_command_return.h"

#include "core/dialect/applesoft/standard_command_goto.h"
#include "core/interfaces/call_stack.h"
#include "core/interfaces/interpretable.h"
#include "core/types/entity_state.h"

namespace kestrodyn::applesoft {

// Goes back to the caller of a subroutine. Both the plain and the prepared form of the command run
// through Return, which deals with an empty call stack and then calls ReturnFromCall. That one
// picks the state to go on in, lets the caller take the frame off and adjusts the position it
// left, in this order, since the state decides which counter is adjusted.
Error ReturnFromCall(interfaces::Interpretable& caller, bool trimloops) {
  // Typed at the prompt over a subroutine a stopped program kept, RETURN goes back into that program.
  if (caller.GetState() == types::EntityState::RUNNING_INTERACTIVE && !InTypedCall(caller))
    caller.SetState(types::EntityState::RUNNING);
  if (Error err = caller.Return(trimloops)) return err;
  // The return position may be this very statement (10 GOSUB 20, 20 RETURN): it runs again, not the one after it.
  auto counter = caller.GetState() == types::EntityState::RUNNING ? caller.GetPC() : caller.GetLPC();
  if (counter->SubIndex == 0) counter->SubIndex = -1;
  return {};
}

namespace {

std::pair<int64_t, Error> Return(interfaces::Interpretable& caller, bool silent) {
  // ReturnFromCall needs a frame on the stack, so the empty case ends here, with an error or, when
  // silent is set, with nothing at all.
  if (caller.GetStack()->Size() == 0) return {0, silent ? Error() : Error("RETURN WITHOUT GOSUB ERROR")};
  if (Error err = ReturnFromCall(caller, true)) return {0, err};
  return {0, {}};
}

}  // namespace

std::pair<int64_t, Error> StandardCommandRETURN::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                         interfaces::Interpretable& caller, const types::TokenList&,
                                                         std::shared_ptr<types::Algorithm>, types::CodeRef) {
  return Return(caller, SilentWithoutCall);
}

// There are no arguments to work out, but an empty object is still returned so that the statement
// has a prepared form.
std::unique_ptr<PreparedArgs> StandardCommandRETURN::Prepare(dialect::Dialect&, const types::TokenList&) {
  return std::make_unique<PreparedArgs>();
}

std::pair<int64_t, Error> StandardCommandRETURN::ExecutePrepared(interfaces::Interpretable& caller,
                                                                const PreparedArgs&, const types::TokenList&,
                                                                const std::shared_ptr<types::Algorithm>&,
                                                                types::CodeRef) {
  // The same path as Execute, so both forms treat a missing call alike.
  return Return(caller, SilentWithoutCall);
}

}  // namespace kestrodyn::applesoft
