// NEW.
#include "core/dialect/applesoft/standard_command_new.h"

#include "core/dialect/applesoft/standard_command_load.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::applesoft {

std::pair<int64_t, Error> StandardCommandNEW::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                      interfaces::Interpretable& caller, const types::TokenList&,
                                                      std::shared_ptr<types::Algorithm>, types::CodeRef) {
  caller.PurgeOwnedVariables();
  caller.Clear();
  fixMemoryPtrs(caller);
  return {0, {}};
}

}  // namespace kestrodyn::applesoft
