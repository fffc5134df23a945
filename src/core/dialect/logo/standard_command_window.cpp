// WINDOW.
#include "core/dialect/logo/standard_command_window.h"

#include "core/dialect/logo/turtle_steps.h"

namespace kestrodyn::logo {

// Sets the bounds mode of the caller's turtle to Window and does nothing else: the tokens are not
// looked at, so extra input raises no error.
std::pair<int64_t, Error> StandardCommandWINDOW::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                         interfaces::Interpretable& caller, const types::TokenList&,
                                                         std::shared_ptr<types::Algorithm>, types::CodeRef) {
  TurtleOf(caller).SetBoundsMode(types::TurtleBoundsMode::Window);
  return {0, {}};
}

}  // namespace kestrodyn::logo
