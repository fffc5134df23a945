// END. Outside any procedure there is no frame to leave, and nothing happens.
#include "core/dialect/logo/standard_command_end.h"

#include "core/interfaces/interpretable.h"

namespace kestrodyn::logo {

std::pair<int64_t, Error> StandardCommandEND::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                     interfaces::Interpretable& caller, const types::TokenList&,
                                                     std::shared_ptr<types::Algorithm>, types::CodeRef) {
  (void)caller.Return(true);
  return {0, {}};
}

}  // namespace kestrodyn::logo
