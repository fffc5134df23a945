// CLEAR.
#include "core/dialect/applesoft/standard_command_clear.h"

#include "core/dialect/applesoft/standard_command_goto.h"
#include "core/interfaces/call_stack.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::applesoft {

std::pair<int64_t, Error> StandardCommandCLEAR::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                        interfaces::Interpretable& caller, const types::TokenList&,
                                                        std::shared_ptr<types::Algorithm>, types::CodeRef) {
  auto stack = caller.GetStack();
  // Typed at the prompt, CLEAR also drops the subroutines a stopped program kept for CONT.
  if (stack->Size() > 0 && !caller.IsRunning() && !InTypedCall(caller)) stack->Clear();
  if (stack->Size() == 0) caller.PurgeOwnedVariables();
  return {0, {}};
}

}  // namespace kestrodyn::applesoft
