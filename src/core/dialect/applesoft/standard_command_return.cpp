// RETURN.
#include "core/dialect/applesoft/standard_command_return.h"

#include "core/interfaces/call_stack.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::applesoft {

std::pair<int64_t, Error> StandardCommandRETURN::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                         interfaces::Interpretable& caller, const types::TokenList&,
                                                         std::shared_ptr<types::Algorithm>, types::CodeRef) {
  if (caller.GetStack()->Size() == 0) return {0, SilentWithoutCall ? Error() : Error("RETURN WITHOUT GOSUB ERROR")};
  return {0, caller.Return(true)};
}

}  // namespace kestrodyn::applesoft
