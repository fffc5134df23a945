// NOTRACE.
#include "core/dialect/applesoft/standard_command_notrace.h"

#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::applesoft {

// Switches tracing off in the caller's dialect and prints TRACE OFF. A missing dialect is no
// error: the switch is skipped and the text still printed. The string brings no line end, unlike
// the one NODSP prints.
std::pair<int64_t, Error> StandardCommandNOTRACE::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                          interfaces::Interpretable& caller, const types::TokenList&,
                                                          std::shared_ptr<types::Algorithm>, types::CodeRef) {
  if (auto d = caller.GetDialect()) d->SetTrace(false);
  apple2helpers::PutStr(caller, "TRACE OFF");
  return {0, {}};
}

}  // namespace kestrodyn::applesoft
