// UNBURYALL: inside a procedure only that call's own names.
#include "core/dialect/logo/standard_command_unburyall.h"

#include "core/dialect/logo/bury_marks.h"

namespace kestrodyn::logo {

std::pair<int64_t, Error> StandardCommandUNBURYALL::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                     interfaces::Interpretable& caller, const types::TokenList&,
                                                     std::shared_ptr<types::Algorithm>, types::CodeRef) {
  MarkAll(caller, false);
  return {0, {}};
}

}  // namespace kestrodyn::logo
