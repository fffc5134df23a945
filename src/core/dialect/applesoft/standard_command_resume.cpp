// RESUME.
#include "core/dialect/applesoft/standard_command_resume.h"

#include "core/interfaces/interpretable.h"
#include "core/types/entity_state.h"

namespace kestrodyn::applesoft {

// Continues a program after an error by setting the state to running and moving the program
// counter to the statement after the stored breakpoint.
std::pair<int64_t, Error> StandardCommandRESUME::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                         interfaces::Interpretable& caller, const types::TokenList&,
                                                         std::shared_ptr<types::Algorithm>, types::CodeRef) {
  const auto breakpoint = caller.GetBreakpoint();
  // Without a breakpoint there is nothing to continue, and the statement ends without an error or
  // a change of state.
  if (!breakpoint || breakpoint->Line < 0) return {0, {}};
  caller.SetState(types::EntityState::RUNNING);
  const types::CodeRef next = caller.GetNextStatement(*breakpoint);
  // The failing statement is not run again.
  *caller.GetPC() = types::CodeRef{.Line = next.Line, .Statement = next.Statement, .SubIndex = -1};
  return {0, {}};
}

}  // namespace kestrodyn::applesoft
