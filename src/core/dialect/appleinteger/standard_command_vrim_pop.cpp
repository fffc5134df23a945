// POP of Integer BASIC.
#include "core/dialect/appleinteger/standard_command_vrim_pop.h"

#include "core/interfaces/interpretable.h"

namespace kestrodyn::appleinteger {

std::pair<int64_t, Error> StandardCommandVrimPOP::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                          interfaces::Interpretable& caller, const types::TokenList&,
                                                          std::shared_ptr<types::Algorithm>, types::CodeRef) {
  // Without a GOSUB there is nothing to forget, and nothing to say.
  (void)caller.Pop(false);
  return {0, {}};
}

}  // namespace kestrodyn::appleinteger
