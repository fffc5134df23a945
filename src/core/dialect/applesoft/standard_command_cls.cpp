// HOME.
#include "core/dialect/applesoft/standard_command_cls.h"

#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::applesoft {

// Clears the screen through the shared Apple II helper, which gets only the interpreter it acts
// for; tokens, scope and position are ignored, and success is reported at no cost.
std::pair<int64_t, Error> StandardCommandCLS::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                      interfaces::Interpretable& caller, const types::TokenList&,
                                                      std::shared_ptr<types::Algorithm>, types::CodeRef) {
  apple2helpers::Clearscreen(caller);
  return {0, {}};
}

}  // namespace kestrodyn::applesoft
