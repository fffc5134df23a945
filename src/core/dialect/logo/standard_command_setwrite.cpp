// SETWRITE.
#include "core/dialect/logo/standard_command_setwrite.h"

#include "core/dialect/logo/device_support.h"

namespace kestrodyn::logo {

// The counterpart of SETREAD: the same ChooseBuffer call with true, which picks the writing side.
// The flag is all that tells the two apart, and the helper's error is returned unchanged.
std::pair<int64_t, Error> StandardCommandSETWRITE::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                           interfaces::Interpretable& caller,
                                                           const types::TokenList& tokens,
                                                           std::shared_ptr<types::Algorithm>, types::CodeRef) {
  return {0, ChooseBuffer(caller, tokens, true)};
}

}  // namespace kestrodyn::logo
