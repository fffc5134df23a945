// @var.slot: another slot's variable, read by that slot's own task.
#include "core/dialect/plus/plus_var_slot.h"

#include <atomic>
#include <chrono>

#include "base/clock.h"
#include "core/dialect/plus/support.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::plus {

namespace {

// Filled on the other slot's task; read once done is set.
struct Answer {
  std::atomic<bool> done{false};
  types::TokenPtr value;
};

}  // namespace

PlusVarSlot::PlusVarSlot() {
  Name = "Activate";
  MinParams = 2;
  MaxParams = 2;
  Stack->Open = true;
}

Error PlusVarSlot::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  const int64_t number = Stack->Shift()->AsInteger();
  const std::string name = Stack->Shift()->Content;
  interfaces::Interpretable* ent = GetEntity();
  if (!ent) return {};
  if (number < 0) return Error(kInvalidSlot);
  const int64_t slot = number % 10;
  if (auto target = SlotInterpreter(*ent, slot); !target.Ok()) return target.Err();
  auto answer = std::make_shared<Answer>();
  OnSlot(*ent, static_cast<int>(slot), [answer, name](interfaces::Interpretable& t) {
    types::TokenList tl;
    tl.Open = true;
    tl.Push(types::NewToken(types::TokenType::VARIABLE, name));
    answer->value = t.ParseTokensForResult(tl);
    answer->done.store(true, std::memory_order_release);
  });
  // The other slot answers at its next turn; a request of the own slot gives up the wait.
  const int own = SlotOf(*ent);
  while (!answer->done.load(std::memory_order_acquire)) {
    if (WaitEnded(ent->GetMemoryMap(), own)) return {};
    apple2helpers::GetClock().Sleep(std::chrono::milliseconds(1));
  }
  if (answer->value) Stack->Push(answer->value);
  return {};
}

}  // namespace kestrodyn::plus
