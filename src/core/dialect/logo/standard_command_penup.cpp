// PENUP and PU.
#include "core/dialect/logo/standard_command_penup.h"

#include "core/dialect/logo/turtle_steps.h"

namespace kestrodyn::logo {

// Takes the same path as PENDOWN with the pen-up command in its place: zero amounts, the same two
// flags, and the recording's error handed back as the result.
std::pair<int64_t, Error> StandardCommandPENUP::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                        interfaces::Interpretable& caller, const types::TokenList&,
                                                        std::shared_ptr<types::Algorithm>, types::CodeRef) {
  return {0, RecordTurtleCommand(caller, types::TurtleCmdPenUp, 0, 0, true, false)};
}

}  // namespace kestrodyn::logo
