// SPLITSCREEN and SS, FULLSCREEN and FS.
#include "core/dialect/logo/standard_command_graphics.h"

#include "core/dialect/logo/turtle_steps.h"

namespace kestrodyn::logo {

// Hands the screen change to TurtleGraphicsScreen, with Split as the only thing that tells the
// split form from the full one; it is read at each run, and success is returned.
std::pair<int64_t, Error> StandardCommandGRAPHICS::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                           interfaces::Interpretable& caller, const types::TokenList&,
                                                           std::shared_ptr<types::Algorithm>, types::CodeRef) {
  TurtleGraphicsScreen(caller, Split);
  return {0, {}};
}

}  // namespace kestrodyn::logo
