// SETREAD.
#include "core/dialect/logo/standard_command_setread.h"

#include "core/dialect/logo/device_support.h"

namespace kestrodyn::logo {

// Passes the tokens to ChooseBuffer, which SETWRITE shares; the false picks the reading side, so a
// change to that helper reaches both commands. Its error is returned as it comes.
std::pair<int64_t, Error> StandardCommandSETREAD::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                          interfaces::Interpretable& caller,
                                                          const types::TokenList& tokens,
                                                          std::shared_ptr<types::Algorithm>, types::CodeRef) {
  return {0, ChooseBuffer(caller, tokens, false)};
}

}  // namespace kestrodyn::logo
