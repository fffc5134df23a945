// UNBURYNAME: the mark BURYNAME sets, cleared.
#include "core/dialect/logo/standard_command_unburyname.h"

#include "core/dialect/logo/bury_marks.h"

namespace kestrodyn::logo {

// Calls MarkNames with false to clear the mark; UNBURY does the same for procedures through
// MarkProcedures. The helper reads the names from the tokens, and its error is passed on.
std::pair<int64_t, Error> StandardCommandUNBURYNAME::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                     interfaces::Interpretable& caller, const types::TokenList& tokens,
                                                     std::shared_ptr<types::Algorithm>, types::CodeRef) {
  return {0, MarkNames(caller, tokens, false)};
}

}  // namespace kestrodyn::logo
