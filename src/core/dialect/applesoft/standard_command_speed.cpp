// SPEED=.
#include "core/dialect/applesoft/standard_command_speed.h"

#include "core/dialect/applesoft/function_values.h"
#include "core/dialect/applesoft/text_screen_args.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::applesoft {

// Sets the text output speed from one whole-number argument. WholeArgument evaluates it and its
// error is passed on. Values from 0 to 255 are accepted; SPEED= 256 gives the illegal quantity
// error and leaves the speed as it was. RUN sets 255 itself.
std::pair<int64_t, Error> StandardCommandSPEED::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                        interfaces::Interpretable& caller,
                                                        const types::TokenList& tokens,
                                                        std::shared_ptr<types::Algorithm>, types::CodeRef) {
  auto v = WholeArgument(caller, tokens, false);
  if (!v) return {0, v.Err()};
  if (*v < 0 || *v > 255) return {0, Error(kIllegalQuantity)};
  apple2helpers::SetSPEED(caller, static_cast<int>(*v));
  return {0, {}};
}

}  // namespace kestrodyn::applesoft
