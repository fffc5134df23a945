// POP.
#include "core/dialect/applesoft/standard_command_pop.h"

#include "core/interfaces/interpretable.h"

namespace kestrodyn::applesoft {

// Hands the whole job to the caller's Pop, called with true, and passes its error on; tokens typed
// after the keyword are not looked at.
std::pair<int64_t, Error> StandardCommandPOP::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                      interfaces::Interpretable& caller, const types::TokenList&,
                                                      std::shared_ptr<types::Algorithm>, types::CodeRef) {
  return {0, caller.Pop(true)};
}

}  // namespace kestrodyn::applesoft
