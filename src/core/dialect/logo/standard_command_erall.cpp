// ERALL: buried procedures go too.
#include "core/dialect/logo/standard_command_erall.h"

#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::logo {

// Clears the command procedures held by the caller's dialect in a single call. The tokens are not
// read, so names after the command do not narrow it, and no error is reported.
std::pair<int64_t, Error> StandardCommandERALL::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                        interfaces::Interpretable& caller, const types::TokenList&,
                                                        std::shared_ptr<types::Algorithm>, types::CodeRef) {
  caller.GetDialect()->CleanDynaCommands();
  return {0, {}};
}

}  // namespace kestrodyn::logo
