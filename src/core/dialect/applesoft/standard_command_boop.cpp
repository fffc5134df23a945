// BOOP.
#include "core/dialect/applesoft/standard_command_boop.h"

#include "core/dialect/applesoft/direct.h"
#include "core/interfaces/dialecter.h"

#include "core/interfaces/interpretable.h"
#include "core/types/entity_state.h"

namespace kestrodyn::applesoft {

using R = StandardCommandBOOP::R;

R StandardCommandBOOP::StateInit(const std::shared_ptr<interfaces::Producable>&, interfaces::Interpretable& caller,
                                 const types::TokenList&, std::shared_ptr<types::Algorithm>, types::CodeRef) {
  caller.PutStr("init\r\n");
  caller.SetSubState(types::EntitySubState::EXEC);
  return {0, {}};
}

R StandardCommandBOOP::StateExec(const std::shared_ptr<interfaces::Producable>&, interfaces::Interpretable& caller,
                                 const types::TokenList&, std::shared_ptr<types::Algorithm>, types::CodeRef) {
  caller.PutStr("exec\r\n");
  caller.SetSubState(types::EntitySubState::DONE);
  return {0, {}};
}

R StandardCommandBOOP::StateDone(const std::shared_ptr<interfaces::Producable>&, interfaces::Interpretable& caller,
                                 const types::TokenList&, std::shared_ptr<types::Algorithm>, types::CodeRef) {
  caller.PutStr("done\r\n");
  // An ordinary error, not a fault: a typed BOOP must not take the slot down. It is shown here, since a last
  // statement's own error would otherwise go unseen once the run has ended.
  if (auto d = caller.GetDialect()) d->HandleException(caller, Error("TESTING EXCEPTIONS"));
  return {0, Reported()};
}

}  // namespace kestrodyn::applesoft
