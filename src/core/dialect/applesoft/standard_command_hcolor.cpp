// HCOLOR=.
#include "core/dialect/applesoft/standard_command_hcolor.h"

#include "core/dialect/applesoft/graphics_args.h"
#include "core/hardware/apple2helpers/apple2helpers.h"

namespace kestrodyn::applesoft {

// Reads one setting from the tokens through SettingIn and stores it with SetHCOLOR, where HPLOT
// picks it up through GetHCOLOR.
std::pair<int64_t, Error> StandardCommandHCOLOR::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                         interfaces::Interpretable& caller,
                                                         const types::TokenList& tokens,
                                                         std::shared_ptr<types::Algorithm>, types::CodeRef) {
  auto v = SettingIn(caller, tokens, 0, 23);
  // Returning here leaves the colour in force unchanged when the argument is refused.
  if (!v) return {0, v.Err()};
  apple2helpers::SetHCOLOR(caller, static_cast<int>(*v));
  return {0, {}};
}

}  // namespace kestrodyn::applesoft
