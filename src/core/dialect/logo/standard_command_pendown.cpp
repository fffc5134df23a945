// PENDOWN and PD.
#include "core/dialect/logo/standard_command_pendown.h"

#include "core/dialect/logo/turtle_steps.h"

namespace kestrodyn::logo {

// Records a pen-down command through RecordTurtleCommand, with both numeric arguments zero because
// the command carries no amount; an error from the recording becomes the command's result.
std::pair<int64_t, Error> StandardCommandPENDOWN::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                          interfaces::Interpretable& caller, const types::TokenList&,
                                                          std::shared_ptr<types::Algorithm>, types::CodeRef) {
  return {0, RecordTurtleCommand(caller, types::TurtleCmdPenDown, 0, 0, true, false)};
}

}  // namespace kestrodyn::logo
