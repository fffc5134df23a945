// PR#.
#include "core/dialect/applesoft/standard_command_pr.h"

#include "core/dialect/applesoft/text_screen_args.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::applesoft {

// Switches the text screen between 40 and 80 columns. Argument 0 selects 40 columns and writes
// cell 0xC000, 3 selects 80 columns and writes cell 0xC001. Any other whole number is accepted and
// changes nothing; an argument error is returned first.
std::pair<int64_t, Error> StandardCommandPR::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                     interfaces::Interpretable& caller, const types::TokenList& tokens,
                                                     std::shared_ptr<types::Algorithm>, types::CodeRef) {
  auto n = WholeArgument(caller, tokens, true);
  if (!n) return {0, n.Err()};
  if (*n == 0) {
    apple2helpers::TEXT40(caller);
    caller.SetMemory(0xC000, 0);
  } else if (*n == 3) {
    apple2helpers::TEXT80(caller);
    caller.SetMemory(0xC001, 0);
  }
  return {0, {}};
}

}  // namespace kestrodyn::applesoft
