// Result tokens, slots by number and the sliced waits of the extension commands.
#include "core/dialect/plus/support.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <utility>

#include "base/clock.h"
#include "core/dialect/core_function.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"
#include "core/interfaces/producable.h"
#include "core/memory/memory_map.h"

namespace kestrodyn::plus {

namespace {

// A wait sleeps in slices this long, so that a request of the slot is seen within one.
constexpr int64_t kSliceNanos = 50'000'000;

}  // namespace

// Gives the extension commands their parameters, result tokens, slot lookup and interruptible
// waits. Named appends names and defaults in step, so the same index in both lists belongs
// together, and Value later reads a parameter by its name. SlotOf finds the slot of an
// interpreter, SlotInterpreter the interpreter of a slot, and OnSlot runs work on one. ProgramWait
// builds on SlotWait and adds the halt of the program on a break.
void Named(dialect::CoreFunction& fn, std::initializer_list<std::pair<const char*, types::TokenPtr>> params) {
  fn.Raw = true;
  for (const auto& [name, value] : params) {
    fn.NamedParams.emplace_back(name);
    fn.NamedDefaults.push_back(value);
  }
}

// Never null: an absent or null entry gives a fresh empty token, so callers dereference the result
// directly.
types::TokenPtr Value(dialect::CoreFunction& fn, const std::string& name) {
  auto it = fn.ValueMap.find(name);
  if (it != fn.ValueMap.end() && it->second) return it->second;
  return std::make_shared<types::Token>();
}

void PushNumber(dialect::CoreFunction& fn, int64_t n) {
  fn.Stack->Push(types::NewToken(types::TokenType::NUMBER, std::to_string(n)));
}

void PushString(dialect::CoreFunction& fn, std::string text) {
  fn.Stack->Push(types::NewToken(types::TokenType::STRING, std::move(text)));
}

// Out-of-range values stick at the nearest limit instead of wrapping: 3,000,000,000 gives
// 2,147,483,647.
int ClampInt(int64_t v) {
  return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Only the exact texts count, so "01" or an empty text gives none and the caller can tell a bad
// value from off.
std::optional<bool> OnOff(std::string_view text) {
  if (text == "1") return true;
  if (text == "0") return false;
  return std::nullopt;
}

int SlotOf(interfaces::Interpretable& ent) {
  const int64_t slot = ent.GetMemIndex() % 10;
  // The remainder keeps the sign of the index: 13 gives 3, while -3 stays -3 and becomes 7.
  return static_cast<int>(slot < 0 ? slot + 10 : slot);
}

Result<std::shared_ptr<interfaces::Interpretable>> SlotInterpreter(interfaces::Interpretable& ent, int64_t slot) {
  if (slot < 0 || slot > 9) return Error(kInvalidSlot);
  auto producer = ent.GetProducer();
  if (!producer) return Error(kInvalidSlot);
  auto ents = producer->GetInterpreters();
  auto target = ents[static_cast<size_t>(slot)];
  if (!target) return Error(kInvalidSlot);
  return target;
}

// Work for the own slot has finished when this returns; for another slot do not rely on that, so
// the work should own what it captures. Without a producer it is dropped silently.
void OnSlot(interfaces::Interpretable& ent, int slot, std::function<void(interfaces::Interpretable&)> work) {
  if (slot == SlotOf(ent)) {
    work(ent);
    return;
  }
  if (auto producer = ent.GetProducer()) producer->RunOnSlot(slot, std::move(work));
}

bool WaitEnded(memory::MemoryMap& mm, int slot) { return mm.IntGetSlotInterrupt(slot) || mm.IntGetSlotRestart(slot); }

bool SlotWait(interfaces::Interpretable& ent, int64_t ms, bool breakEnds) {
  Clock& clock = apple2helpers::GetClock();
  memory::MemoryMap& mm = ent.GetMemoryMap();
  const int slot = SlotOf(ent);
  constexpr int64_t kMaxMs = std::numeric_limits<int64_t>::max() / 1'000'000;
  // The cap, 9,223,372,036,854 ms, keeps the product within 64 bits.
  int64_t left = std::min(ms, kMaxMs) * 1'000'000;
  while (left > 0) {
    // Tested before each slice and not after the last: 120 ms sleeps 50, 50 and 20, and a request
    // arriving in the final 20 still yields true. A wait of 0 ms tests nothing.
    if (WaitEnded(mm, slot) || (breakEnds && mm.KeyBufferHasBreak(slot))) return false;
    const int64_t slice = std::min(kSliceNanos, left);
    clock.Sleep(std::chrono::nanoseconds(slice));
    left -= slice;
  }
  return true;
}

bool ProgramWait(interfaces::Interpretable& ent, int64_t ms) {
  const bool breakable = ent.IsBreakable();
  // False does not say what ended the wait, so the causes are read again below, with interrupt and
  // restart taking precedence over a break.
  if (SlotWait(ent, ms, breakable)) return true;
  memory::MemoryMap& mm = ent.GetMemoryMap();
  const int slot = SlotOf(ent);
  // A restart or the catalog key takes the slot over itself.
  if (!breakable || WaitEnded(mm, slot) || !mm.KeyBufferHasBreak(slot)) return false;
  // An error from the halt goes to the dialect's handler, not to the caller, who sees false either
  // way.
  if (Error err = ent.HaltForBreak())
    if (auto dialect = ent.GetDialect()) dialect->HandleException(ent, err);
  return false;
}

}  // namespace kestrodyn::plus
