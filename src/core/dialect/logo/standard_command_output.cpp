// OUTPUT leaves the procedure even when its value fails, so that the error is reported in the caller's place.
#include "core/dialect/logo/standard_command_output.h"

#include "core/dialect/logo/control_common.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::logo {

std::pair<int64_t, Error> StandardCommandOUTPUT::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                         interfaces::Interpretable& caller,
                                                         const types::TokenList& tokens,
                                                         std::shared_ptr<types::Algorithm>, types::CodeRef) {
  auto [value, err] = Evaluate(caller, tokens.Content);
  (void)caller.ReturnFromProc(value);
  return {0, err};
}

}  // namespace kestrodyn::logo
