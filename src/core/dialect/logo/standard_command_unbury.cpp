// UNBURY: the mark BURY sets, cleared.
#include "core/dialect/logo/standard_command_unbury.h"

#include "core/dialect/logo/bury_marks.h"

namespace kestrodyn::logo {

// Calls MarkProcedures with false, the value that clears the mark. Which procedures are meant is
// worked out there from the tokens, and its error is returned as the command's.
std::pair<int64_t, Error> StandardCommandUNBURY::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                     interfaces::Interpretable& caller, const types::TokenList& tokens,
                                                     std::shared_ptr<types::Algorithm>, types::CodeRef) {
  return {0, MarkProcedures(caller, tokens, false)};
}

}  // namespace kestrodyn::logo
