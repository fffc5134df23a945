// SETPITCH and SETP n.
#include "core/dialect/logo/standard_command_setpitch.h"

#include "core/dialect/logo/turtle_steps.h"

namespace kestrodyn::logo {

// Hands the unevaluated tokens to RecordTurtleAngle and returns its error as the outcome, with 0
// as the number.
std::pair<int64_t, Error> StandardCommandSETP::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                       interfaces::Interpretable& caller,
                                                       const types::TokenList& tokens,
                                                       std::shared_ptr<types::Algorithm>, types::CodeRef) {
  // The member pointer names the Turtle field the helper works with; TurtleCmdUp is the command UP
  // passes too.
  return {0, RecordTurtleAngle(caller, tokens, types::TurtleCmdUp, &types::Turtle::Pitch)};
}

}  // namespace kestrodyn::logo
