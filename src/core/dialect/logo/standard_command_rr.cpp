// RR n.
#include "core/dialect/logo/standard_command_rr.h"

#include "core/dialect/logo/turtle_steps.h"

namespace kestrodyn::logo {

// Leaves reading the input and recording the roll to RecordTurtleAmount, which gets the roll-right
// command and kTurtleAngleNaN as its message for a bad number, and returns its error.
std::pair<int64_t, Error> StandardCommandRR::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                     interfaces::Interpretable& caller, const types::TokenList& tokens,
                                                     std::shared_ptr<types::Algorithm>, types::CodeRef) {
  return {0, RecordTurtleAmount(caller, tokens, types::TurtleCmdRollRight, kTurtleAngleNaN, false)};
}

}  // namespace kestrodyn::logo
