// EXIT.
#include "core/dialect/applesoft/standard_command_exit.h"

#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/command_list.h"
#include "core/interfaces/commander.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::applesoft {

// Detaches the caller from its parent, after giving the parent its text screen and display set-up
// back, then runs the text command of the caller's own dialect. A caller without a parent is left
// untouched.
std::pair<int64_t, Error> StandardCommandEXIT::Execute(const std::shared_ptr<interfaces::Producable>& env,
                                                       interfaces::Interpretable& caller,
                                                       const types::TokenList& tokens,
                                                       std::shared_ptr<types::Algorithm> scope, types::CodeRef LPC) {
  auto parent = caller.GetParent();
  if (!parent) return {0, {}};
  apple2helpers::TextRestoreScreen(*parent);
  if (auto pd = parent->GetDialect()) pd->InitVDU(*parent, true);
  // Both directions of the link are cleared, so neither side still points to the other.
  parent->SetChild(nullptr);
  caller.SetParent(nullptr);
  if (auto dialect = caller.GetDialect()) {
    // A dialect without a text command skips this step, and an error from it is dropped.
    if (auto text = dialect->GetCommands().Get("text")) (void)text->Execute(env, caller, tokens, scope, LPC);
  }
  return {0, {}};
}

}  // namespace kestrodyn::applesoft
