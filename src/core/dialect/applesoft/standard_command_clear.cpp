// CLEAR.
#include "core/dialect/applesoft/standard_command_clear.h"

#include "core/interfaces/call_stack.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::applesoft {

std::pair<int64_t, Error> StandardCommandCLEAR::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                        interfaces::Interpretable& caller, const types::TokenList&,
                                                        std::shared_ptr<types::Algorithm>, types::CodeRef) {
  if (caller.GetStack()->Size() == 0) caller.PurgeOwnedVariables();
  return {0, {}};
}

}  // namespace kestrodyn::applesoft
