// Adding, testing and ending triggers.
#include "core/interpreter/trigger_table.h"

#include <array>

#include "core/interfaces/producable.h"
#include "core/interpreter/interpreter.h"
#include "fmt/kfmt.h"

namespace kestrodyn::interpreter {

// The condition is evaluated through the given interpreter, so one trigger can hold in one slot
// and not in another. No result, or one whose integer value is 0, counts as false. Without Repeat,
// a true answer sets Done, and later calls return false until Reset.
bool Trigger::IsTrue(interfaces::Interpretable& ent) {
  if (Done || !Condition) return false;
  const types::TokenPtr r = ent.ParseTokensForResult(*Condition);
  if (!r || r->AsInteger() == 0) return false;
  if (!Repeat) Done = true;
  return true;
}

void TriggerTable::Add(int64_t target, types::TokenListPtr condition, int64_t line) {
  auto t = std::make_shared<Trigger>();
  t->Slot = target;
  // A null condition becomes an empty list, because the message below and IsTrue dereference it.
  t->Condition = condition ? std::move(condition) : std::make_shared<types::TokenList>();
  t->TargetLine = std::make_shared<types::CodeRef>(types::CodeRef{.Line = line});
  List.push_back(t);
  kfmt::Printf("+++ Set-Trigger: [%d][%s] -> %d\n", target, Int.TokenListAsString(*t->Condition), line);
}

bool TriggerTable::Test() {
  if (InTrigger) return false;
  // The shared pointers in held keep the interpreters alive while the raw pointers in slots are
  // used.
  std::array<std::shared_ptr<interfaces::Interpretable>, interfaces::Producable::kSlots> held{};
  std::array<interfaces::Interpretable*, interfaces::Producable::kSlots> slots{};
  if (auto prod = Int.GetProducer()) {
    held = prod->GetInterpreters();
    for (size_t s = 0; s < held.size(); s++) slots[s] = held[s].get();
  } else {
    // Without a producer only the owner's own slot can be asked.
    slots[static_cast<size_t>(Int.GetMemIndex())] = &Int;
  }
  for (size_t n = 0; n < List.size(); n++) {
    const std::shared_ptr<Trigger> t = List[n];
    // A slot outside -1 to 9 names no interpreter: the trigger never fires.
    if (t->Slot < -1 || t->Slot > 9) continue;
    // Slot -1 gives the range 0 to 7; slot 3 gives 3 to 3.
    const int64_t first = t->Slot == -1 ? 0 : t->Slot, last = t->Slot == -1 ? 7 : t->Slot;
    for (int64_t s = first; s <= last; s++) {
      interfaces::Interpretable* ent = slots[static_cast<size_t>(s)];
      if (!ent || !t->IsTrue(*ent)) continue;
      // The depth is taken before the call, as Return measures against it: with level 2, a stack
      // of 3 keeps InTrigger set and a stack of 2 clears it.
      TriggerLevel = Int.GetStack()->Size();
      InTrigger = true;
      Int.CallTrigger(*t->TargetLine, std::make_shared<types::Algorithm>(Int.GetCode()), Int.GetState(), false,
                      Int.GetVarPrefix(), *Int.GetTokenStack(), Int.GetDialect());
      kfmt::Printf("!!! Triggered: [%d][%s] -> %d\n", s, Int.TokenListAsString(*t->Condition), t->TargetLine->Line);
      // Erasing shifts the later entries down, so the scan ends here, with at most one trigger
      // fired per call.
      List.erase(List.begin() + static_cast<std::ptrdiff_t>(n));
      return true;
    }
  }
  return false;
}

void TriggerTable::Pop() { Return(); }

void TriggerTable::Return() {
  if (InTrigger && Int.GetStack()->Size() <= TriggerLevel) InTrigger = false;
}

// The stack itself stays as it is; only its present depth is recorded.
void TriggerTable::Empty() {
  List.clear();
  InTrigger = false;
  TriggerLevel = Int.GetStack()->Size();
}

}  // namespace kestrodyn::interpreter
