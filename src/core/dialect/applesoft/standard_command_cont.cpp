// CONT.
#include "core/dialect/applesoft/standard_command_cont.h"

#include "core/interfaces/interpretable.h"
#include "core/types/entity_state.h"

namespace kestrodyn::applesoft {

// Resumes a stopped program at the statement after the one its program counter holds, by setting
// the state to running and moving that counter.
std::pair<int64_t, Error> StandardCommandCONT::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                       interfaces::Interpretable& caller, const types::TokenList&,
                                                       std::shared_ptr<types::Algorithm>, types::CodeRef) {
  if (caller.IsRunning()) return {0, Error("CANNOT CONTINUE")};
  auto pc = caller.GetPC();
  // Line -1 means there is no position to resume from: the state stays as it was and no error is
  // given.
  if (pc->Line == -1) return {0, {}};
  caller.SetState(types::EntityState::RUNNING);
  const types::CodeRef next = caller.GetNextStatement(*pc);
  pc->Line = next.Line;
  pc->Statement = next.Statement;
  pc->Token = 0;
  return {0, {}};
}

}  // namespace kestrodyn::applesoft
