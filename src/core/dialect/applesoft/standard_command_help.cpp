// HELP: "dialect/" and the language's short name, a topic's stored text after it, under the help base.
#include "core/dialect/applesoft/standard_command_help.h"

#include "core/editor/view_guard.h"
#include "core/hardware/control/help_controller.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"
#include "core/settings/settings.h"

namespace kestrodyn::applesoft {

std::pair<int64_t, Error> StandardCommandHELP::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                       interfaces::Interpretable& caller,
                                                       const types::TokenList& tokens,
                                                       std::shared_ptr<types::Algorithm>, types::CodeRef) {
  auto dia = caller.GetDialect();
  std::string page = "dialect/" + dia->GetShortName();
  if (tokens.Size() > 0) page += "/" + tokens.Get(0)->Content;
  control::HelpController help(dia->GetLongName() + " Help", page, settings::HelpBase.Get());
  help.filename = page;
  // The browser switches the panel itself; what a Panic unwinding through it leaves is put back here.
  editor::ViewGuard guard(caller, {.metaOff = false, .monitor = true, .ignoreSpecial = false});
  help.Do(caller);
  return {0, {}};
}

}  // namespace kestrodyn::applesoft
