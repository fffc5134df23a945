// EXIT. The parent gets back the screen it saved when it started this Logo and its own prompt, without a banner.
#include "core/dialect/logo/standard_command_exit.h"

#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/command_list.h"
#include "core/interfaces/commander.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::logo {

std::pair<int64_t, Error> StandardCommandEXIT::Execute(const std::shared_ptr<interfaces::Producable>& env,
                                                       interfaces::Interpretable& caller,
                                                       const types::TokenList& tokens,
                                                       std::shared_ptr<types::Algorithm> scope, types::CodeRef LPC) {
  if (auto parent = caller.GetParent()) {
    apple2helpers::TextRestoreScreen(*parent);
    parent->GetDialect()->InitVDU(*parent, true);
    parent->SetChild(nullptr);
    caller.SetParent(nullptr);
    if (auto text = caller.GetDialect()->GetCommands().Get("textscreen"))
      (void)text->Execute(env, caller, tokens, std::move(scope), LPC);
  }
  apple2helpers::VectorLayerEnable(caller, false, false);
  return {0, {}};
}

}  // namespace kestrodyn::logo
