// GR3.
#include "core/dialect/applesoft/standard_command_gr3.h"

#include "core/dialect/applesoft/standard_command_gr2.h"
#include "core/hardware/apple2helpers/apple2helpers.h"

namespace kestrodyn::applesoft {

// Sets 80-column text first, because ShowFullLores covers just the steps that follow the text
// mode: the clear, the window cells, the switches and the cursor. Tokens are ignored, and the
// result is success.
std::pair<int64_t, Error> StandardCommandGR3::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                      interfaces::Interpretable& caller, const types::TokenList&,
                                                      std::shared_ptr<types::Algorithm>, types::CodeRef) {
  apple2helpers::TEXT80(caller);
  ShowFullLores(caller, {0xC05E, 0xC056, 0xC052, 0xC050});
  return {0, {}};
}

}  // namespace kestrodyn::applesoft
