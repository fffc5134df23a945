// POP of Integer BASIC (not built yet: does nothing).
#include "core/dialect/appleinteger/standard_command_vrim_pop.h"

namespace kestrodyn::appleinteger {

std::pair<int64_t, Error> StandardCommandVrimPOP::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                        interfaces::Interpretable&, const types::TokenList&,
                                                        std::shared_ptr<types::Algorithm>, types::CodeRef) {
  return {0, {}};
}

}  // namespace kestrodyn::appleinteger
