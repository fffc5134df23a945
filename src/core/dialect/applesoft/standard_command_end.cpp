// END.
#include "core/dialect/applesoft/standard_command_end.h"

#include "core/interfaces/interpretable.h"

namespace kestrodyn::applesoft {

// Ends the program through the caller when one is running; otherwise it changes nothing, and both
// cases return without an error.
std::pair<int64_t, Error> StandardCommandEND::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                      interfaces::Interpretable& caller, const types::TokenList&,
                                                      std::shared_ptr<types::Algorithm>, types::CodeRef) {
  if (caller.IsRunning()) caller.EndProgram();
  return {0, {}};
}

}  // namespace kestrodyn::applesoft
