// SETPC n.
#include "core/dialect/logo/standard_command_pencolor.h"

#include "core/dialect/logo/turtle_steps.h"

namespace kestrodyn::logo {

// Evaluates the one input, turns it into a whole number and records it as a pen colour command; a
// failed input is returned before anything is recorded.
std::pair<int64_t, Error> StandardCommandPENCOLOR::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                           interfaces::Interpretable& caller,
                                                           const types::TokenList& tokens,
                                                           std::shared_ptr<types::Algorithm>, types::CodeRef) {
  auto value = TurtleInput(caller, tokens);
  if (!value) return {0, value.Err()};
  // Held as 32 bits for the record; no palette is consulted here, unlike in SETBG.
  const auto colour = static_cast<int32_t>(TurtleWholeNumber(**value));
  return {0, RecordTurtleCommand(caller, types::TurtleCmdSetPenColor, 0, colour, false, false)};
}

}  // namespace kestrodyn::logo
