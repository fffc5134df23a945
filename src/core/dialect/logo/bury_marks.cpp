// The BURY family's marks. A name that matches nothing is passed over.
#include "core/dialect/logo/bury_marks.h"

#include <string>

#include "core/dialect/logo/control_common.h"
#include "core/dialect/logo/name_key.h"
#include "core/dialect/token_classes.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/dyna_coder.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::logo {

namespace {

// A command procedure takes the mark before a reporter of the same name.
void markProcedure(interfaces::Dialecter& d, const std::string& name, bool buried) {
  // The name must already be in lower case, as NamesOf gives it. A name found as neither kind
  // falls through both tests and changes nothing.
  if (auto proc = d.GetDynaCommand(name)) {
    proc->SetHidden(buried);
  } else if (auto fn = d.GetDynaFunction(name)) {
    fn->SetHidden(buried);
  }
}

}  // namespace

Error MarkProcedures(interfaces::Interpretable& ent, const types::TokenList& tokens, bool buried) {
  auto [value, err] = Evaluate(ent, tokens.Content);
  if (err) return err;
  auto d = ent.GetDialect();
  // Evaluation is over before the first mark is set, so a failed argument can't leave half of the
  // names marked.
  for (const std::string& name : NamesOf(*value)) markProcedure(*d, name, buried);
  return {};
}

void MarkAll(interfaces::Interpretable& ent, bool buried) {
  auto d = ent.GetDialect();
  // The listed name is folded to lower case before the look-up, and one that finds no procedure is
  // skipped.
  for (const std::string& name : d->GetDynamicCommands())
    if (auto proc = d->GetDynaCommand(dialect::Lower(name))) proc->SetHidden(buried);
  // These keys are used just as GetDataNames lists them, while MarkNames has to build its key from
  // typed text with NameKey.
  for (const std::string& key : ent.GetDataNames())
    if (auto value = ent.GetData(key)) value->Hidden = buried;
}

Error MarkNames(interfaces::Interpretable& ent, const types::TokenList& tokens, bool buried) {
  auto [value, err] = Evaluate(ent, tokens.Content);
  if (err) return err;
  for (const std::string& name : NamesOf(*value))
    if (auto held = ent.GetData(NameKey(name))) held->Hidden = buried;
  return {};
}

}  // namespace kestrodyn::logo
