// SETPOS3 [x y z].
#include "core/dialect/logo/standard_command_setpos3.h"

#include "core/dialect/logo/turtle_steps.h"

namespace kestrodyn::logo {

// Shares PlaceTurtle with SETPOS and differs from it just in asking for 3 coordinates. An error
// from the helper becomes the command's own, and the number beside it stays 0.
std::pair<int64_t, Error> StandardCommandSETPOS3::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                          interfaces::Interpretable& caller,
                                                          const types::TokenList& tokens,
                                                          std::shared_ptr<types::Algorithm>, types::CodeRef) {
  return {0, PlaceTurtle(caller, tokens, 3)};
}

}  // namespace kestrodyn::logo
