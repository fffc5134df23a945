// RESTORE.
#include "core/dialect/applesoft/standard_command_restore.h"

#include "core/dialect/applesoft/standard_command_data.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::applesoft {

// Sends the data position back through RewindData, so that READ starts over, but only while a
// program is running; in any other state it does nothing and reports no error.
std::pair<int64_t, Error> StandardCommandRESTORE::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                          interfaces::Interpretable& caller, const types::TokenList&,
                                                          std::shared_ptr<types::Algorithm>, types::CodeRef) {
  if (caller.GetState() == types::EntityState::RUNNING) RewindData(caller);
  return {0, {}};
}

}  // namespace kestrodyn::applesoft
