// UP n.
#include "core/dialect/logo/standard_command_up.h"

#include "core/dialect/logo/turtle_steps.h"

namespace kestrodyn::logo {

// Passes the tokens to RecordTurtleAmount with TurtleCmdUp, the command SETP also uses through
// RecordTurtleAngle. Evaluating the input is left to the helper, whose error is returned.
std::pair<int64_t, Error> StandardCommandUP::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                     interfaces::Interpretable& caller, const types::TokenList& tokens,
                                                     std::shared_ptr<types::Algorithm>, types::CodeRef) {
  return {0, RecordTurtleAmount(caller, tokens, types::TurtleCmdUp, kTurtleAngleNaN, false)};
}

}  // namespace kestrodyn::logo
