// @system.catalog: the catalog, shown by whoever provides it.
#include "core/dialect/plus/plus_catalog.h"

#include "core/dialect/plus/support.h"
#include "core/interfaces/interpretable.h"
#include "core/interpreter/presenters.h"

namespace kestrodyn::plus {

// Hands the slot's interpreter to the registered catalog presenter. With no interpreter, no
// presenter, or a wait that has ended, it returns without an error. Arguments are never evaluated
// here.
PlusCatalog::PlusCatalog() {
  Name = "VIDEOMODE";
  Stack->Open = true;
}

Error PlusCatalog::FunctionExecute(const types::TokenList&) {
  interfaces::Interpretable* ent = GetEntity();
  if (!ent || WaitEnded(ent->GetMemoryMap(), SlotOf(*ent))) return {};
  if (auto present = interpreter::CatalogPresenter()) present(*ent);
  return {};
}

}  // namespace kestrodyn::plus
