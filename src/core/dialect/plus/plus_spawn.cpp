// @system.spawn: a child interpreter of the own one, in the language of its name.
#include "core/dialect/plus/plus_spawn.h"

#include "core/dialect/plus/support.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::plus {

PlusSpawn::PlusSpawn() {
  Name = "SPAWN";
  Stack->Open = true;
}

Error PlusSpawn::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  const std::string name = Stack->Pop()->Content;
  interfaces::Interpretable* ent = GetEntity();
  if (!ent) return {};
  auto child = ent->NewChild(name);
  if (!child) return {};
  ent->PutStr("Started " + child->GetName());
  ent->SetChild(child);
  // Any other name keeps the parent's language.
  (void)child->Bootstrap(name, false);
  PushNumber(*this, 1);
  return {};
}

}  // namespace kestrodyn::plus
