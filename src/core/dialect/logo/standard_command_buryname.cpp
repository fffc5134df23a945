// BURYNAME: the mark on the value a look-up finds, in this call or a caller; the evaluation error is reported.
#include "core/dialect/logo/standard_command_buryname.h"

#include "core/dialect/logo/bury_marks.h"

namespace kestrodyn::logo {

std::pair<int64_t, Error> StandardCommandBURYNAME::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                     interfaces::Interpretable& caller, const types::TokenList& tokens,
                                                     std::shared_ptr<types::Algorithm>, types::CodeRef) {
  return {0, MarkNames(caller, tokens, true)};
}

}  // namespace kestrodyn::logo
