// BURY: the evaluation error, if any, is reported.
#include "core/dialect/logo/standard_command_bury.h"

#include "core/dialect/logo/bury_marks.h"

namespace kestrodyn::logo {

// Passes the caller and its tokens as they came to MarkProcedures, with true to set the mark, and
// returns that call's error beside a count of 0.
std::pair<int64_t, Error> StandardCommandBURY::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                     interfaces::Interpretable& caller, const types::TokenList& tokens,
                                                     std::shared_ptr<types::Algorithm>, types::CodeRef) {
  return {0, MarkProcedures(caller, tokens, true)};
}

}  // namespace kestrodyn::logo
