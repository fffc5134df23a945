// SETPOS [x y].
#include "core/dialect/logo/standard_command_setpos.h"

#include "core/dialect/logo/turtle_steps.h"

namespace kestrodyn::logo {

// Leaves reading the list and placing the turtle to PlaceTurtle, and passes its error on. The 2 is
// the number of coordinates, the one point in which this differs from SETPOS3.
std::pair<int64_t, Error> StandardCommandSETPOS::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                         interfaces::Interpretable& caller,
                                                         const types::TokenList& tokens,
                                                         std::shared_ptr<types::Algorithm>, types::CodeRef) {
  return {0, PlaceTurtle(caller, tokens, 2)};
}

}  // namespace kestrodyn::logo
