// @system.exit: the child's links to its parent cut.
#include "core/dialect/plus/plus_exit.h"

#include "core/dialect/plus/support.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::plus {

// Prints the attempt to leave, then unlinks the interpreter from its parent; with no entity it
// returns earlier, pushing no value.
PlusExit::PlusExit() {
  Name = "EXIT";
  Stack->Open = true;
}

Error PlusExit::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  interfaces::Interpretable* ent = GetEntity();
  if (!ent) return {};
  ent->PutStr("Trying to exit " + ent->GetName());
  if (auto parent = ent->GetParent()) {
    // Both directions are cleared, or one interpreter would still point at the other.
    parent->SetChild(nullptr);
    ent->SetParent(nullptr);
  }
  PushNumber(*this, 1);
  return {};
}

}  // namespace kestrodyn::plus
