// A line for another slot, handed over on that slot's task.
#include "core/dialect/plus/slot_line.h"

#include "core/dialect/plus/support.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::plus {

SlotLine::SlotLine(bool resume) : resume_(resume) {
  Name = "Activate";
  MinParams = 2;
  MaxParams = 2;
  Stack->Open = true;
}

Error SlotLine::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  const int64_t slot = Stack->Shift()->AsInteger();
  std::string line = Stack->Shift()->Content;
  interfaces::Interpretable* ent = GetEntity();
  if (!ent) return {};
  if (auto target = SlotInterpreter(*ent, slot); !target.Ok()) return target.Err();
  OnSlot(*ent, static_cast<int>(slot), [line = std::move(line), resume = resume_](interfaces::Interpretable& t) {
    if (resume) t.ResumeTheWorld();
    t.SetDisabled(false);
    t.Parse(line);
  });
  PushNumber(*this, 1);
  return {};
}

}  // namespace kestrodyn::plus
