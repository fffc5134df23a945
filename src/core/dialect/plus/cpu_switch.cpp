// The processor switches' named value and their cell.
#include "core/dialect/plus/cpu_switch.h"

#include "core/dialect/plus/support.h"
#include "core/interfaces/interpretable.h"
#include "core/memory/memory_map.h"

namespace kestrodyn::plus {

// Runs a processor switch: FunctionExecute reads the named value and passes it as a flag to Apply,
// which writes the switch word. Apply is virtual, so a derived switch can act differently while
// keeping the same frame.
CpuSwitch::CpuSwitch(int cell) : cell_(cell) {
  Name = "SETCLASSICCPU";
  Named(*this, {{"enabled", types::NewToken(types::TokenType::NUMBER, "0")}});
  Stack->Open = true;
}

Error CpuSwitch::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  interfaces::Interpretable* ent = GetEntity();
  // A nonzero value, negative ones included, means on.
  if (ent && !Query) Apply(*ent, Value(*this, "enabled")->AsInteger() != 0);
  PushNumber(*this, 1);
  return {};
}

void CpuSwitch::Apply(interfaces::Interpretable& ent, bool on) {
  ent.GetMemoryMap().WriteGlobal(memory::MemoryMap::MEMBASE(SlotOf(ent)) + cell_, on ? 128 : 0);
}

}  // namespace kestrodyn::plus
