// @system.locase: the slot's alternate-character-set cell.
#include "core/dialect/plus/plus_alt_case.h"

#include "core/dialect/plus/support.h"
#include "core/interfaces/interpretable.h"
#include "core/memory/memory_map.h"

namespace kestrodyn::plus {

// Switches the slot's alternate character set from a named mode, in statement form only.
PlusAltCase::PlusAltCase() {
  Name = "VIDEOMODE";
  Named(*this, {{"mode", types::NewToken(types::TokenType::INTEGER, "0")}});
  Stack->Open = true;
}

// The mode is reduced to on or off, so 2 and -1 both switch the set on. Neither form pushes a
// result of its own.
Error PlusAltCase::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  if (interfaces::Interpretable* ent = GetEntity(); ent && !Query)
    ent->GetMemoryMap().IntSetAltChars(SlotOf(*ent), Value(*this, "mode")->AsInteger() != 0);
  return {};
}

}  // namespace kestrodyn::plus
