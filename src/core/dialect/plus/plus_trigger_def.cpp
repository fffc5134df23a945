// @trigger.def: a trigger in the own interpreter's table.
#include "core/dialect/plus/plus_trigger_def.h"

#include <algorithm>

#include "core/dialect/plus/support.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"
#include "runestring/rune_string.h"

namespace kestrodyn::plus {

PlusTriggerDef::PlusTriggerDef() {
  Name = "Activate";
  MinParams = 2;
  MaxParams = 3;
  Stack->Open = true;
}

Error PlusTriggerDef::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  std::string condition = Stack->Shift()->Content;
  const int64_t line = Stack->Shift()->AsInteger();
  interfaces::Interpretable* ent = GetEntity();
  if (!ent) return {};
  const int own = SlotOf(*ent);
  const int64_t slot = Stack->Size() > 0 ? Stack->Shift()->AsInteger() : own;
  // -1 asks slots 0 to 7 in turn; any other slot must have an interpreter to ask.
  if (slot < -1 || slot > 9 || (slot >= 0 && slot != own && !SlotInterpreter(*ent, slot).Ok()))
    return Error(kInvalidSlot);
  std::replace(condition.begin(), condition.end(), '"', '\'');
  auto dialect = ent->GetDialect();
  if (!dialect) return {};
  ent->AddTrigger(slot, dialect->Tokenize(runestring::Cast(condition)), line);
  PushNumber(*this, 1);
  return {};
}

}  // namespace kestrodyn::plus
