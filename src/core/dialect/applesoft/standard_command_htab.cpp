// HTAB.
#include "core/dialect/applesoft/standard_command_htab.h"

#include "core/dialect/applesoft/function_values.h"
#include "core/dialect/applesoft/text_screen_args.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::applesoft {

// Reads one whole number, checks its range and passes it to HTab. A failed read or a value out of
// range returns before the cursor is touched.
std::pair<int64_t, Error> StandardCommandHTAB::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                       interfaces::Interpretable& caller,
                                                       const types::TokenList& tokens,
                                                       std::shared_ptr<types::Algorithm>, types::CodeRef) {
  auto n = WholeArgument(caller, tokens, true);
  if (!n) return {0, n.Err()};
  // Tested before the cast to int, which could otherwise cut 4294967297 down to an acceptable 1.
  if (*n < 1 || *n > 255) return {0, Error(kIllegalQuantity)};
  apple2helpers::HTab(caller, static_cast<int>(*n));
  return {0, {}};
}

}  // namespace kestrodyn::applesoft
