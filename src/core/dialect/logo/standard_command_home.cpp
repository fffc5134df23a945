// CLEARSCREEN and CS.
#include "core/dialect/logo/standard_command_home.h"

#include "core/dialect/logo/turtle_steps.h"

namespace kestrodyn::logo {

// Clears through the caller's turtle and then renders it. The order matters: rendering first would
// draw the state from before the clear. Both steps act on the same turtle reference.
std::pair<int64_t, Error> StandardCommandHOME::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                       interfaces::Interpretable& caller, const types::TokenList&,
                                                       std::shared_ptr<types::Algorithm>, types::CodeRef) {
  types::Turtle& turtle = TurtleOf(caller);
  turtle.ClearScreen();
  turtle.Render();
  return {0, {}};
}

}  // namespace kestrodyn::logo
