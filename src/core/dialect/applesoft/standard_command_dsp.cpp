// DSP.
#include "core/dialect/applesoft/standard_command_dsp.h"

#include "core/dialect/token_classes.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"
#include "core/types/name_list.h"

namespace kestrodyn::applesoft {

// Adds names to the dialect's watch list and prints the ones that were new. If A is already
// watched, naming A and B lists just B in the printed line.
std::pair<int64_t, Error> StandardCommandDSP::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                      interfaces::Interpretable& caller,
                                                      const types::TokenList& tokens,
                                                      std::shared_ptr<types::Algorithm>, types::CodeRef) {
  // This must stay a reference, since the pushes below are meant to change the dialect's own list.
  types::NameList& watched = caller.GetDialect()->GetWatchVars();
  types::TokenList added;
  for (const auto& t : tokens.Content) {
    // Names before a bad token stay watched.
    if (!t || t->Type != types::TokenType::VARIABLE) return {0, Error("SYNTAX ERROR")};
    // Names are compared and stored in lower case, so a second spelling of a watched name is
    // skipped.
    const std::string name = dialect::Lower(t->Content);
    if (watched.ContainsKey(name)) continue;
    watched.Push(name);
    added.Push(t);
  }
  apple2helpers::PutStr(caller, "DSP (" + caller.TokenListAsString(added) + ")");
  return {0, {}};
}

}  // namespace kestrodyn::applesoft
