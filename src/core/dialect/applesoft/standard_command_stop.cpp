// STOP.
#include "core/dialect/applesoft/standard_command_stop.h"

#include <string>

#include "core/interfaces/interpretable.h"

namespace kestrodyn::applesoft {

std::pair<int64_t, Error> StandardCommandSTOP::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                       interfaces::Interpretable& caller, const types::TokenList&,
                                                       std::shared_ptr<types::Algorithm>, types::CodeRef) {
  if (!caller.IsRunning()) return {0, {}};
  const int64_t line = caller.GetPC()->Line;
  Error err = caller.Halt();
  // Line 0 is a line like any other: the break is shown there too.
  if (!err && line == 0) err = Error("BREAK AT LINE 0");
  return {0, err};
}

}  // namespace kestrodyn::applesoft
