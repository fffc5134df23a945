// COLOR=.
#include "core/dialect/applesoft/standard_command_color.h"

#include <limits>

#include "core/dialect/applesoft/graphics_args.h"
#include "core/hardware/apple2helpers/apple2helpers.h"

namespace kestrodyn::applesoft {

// Reads one integer from the statement's tokens and hands its remainder by 16 to the graphics
// helper as the current colour.
std::pair<int64_t, Error> StandardCommandCOLOR::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                        interfaces::Interpretable& caller,
                                                        const types::TokenList& tokens,
                                                        std::shared_ptr<types::Algorithm>, types::CodeRef) {
  auto v = SettingIn(caller, tokens, 0, std::numeric_limits<int64_t>::max());
  if (!v) return {0, v.Err()};
  // The remainder is taken before narrowing to int, so a large 64-bit value still fits: 18 sets 2
  // and 16 sets 0.
  apple2helpers::SetCOLOR(caller, static_cast<int>(*v % 16));
  return {0, {}};
}

}  // namespace kestrodyn::applesoft
