// @paddle.swap: the slot's paddle map.
#include "core/dialect/plus/plus_joy_toggle.h"

#include <map>

#include "core/dialect/plus/support.h"
#include "core/interfaces/interpretable.h"
#include "core/memory/memory_map.h"

namespace kestrodyn::plus {

// Edits the slot's paddle map, held by the memory map, from two paddle numbers. Both numbers are
// checked before the map is touched, and the result is written back as a whole.
PlusJoyToggle::PlusJoyToggle() {
  Name = "JOYTOGGLE";
  Named(*this, {{"a", types::NewToken(types::TokenType::NUMBER, "0")},
                {"b", types::NewToken(types::TokenType::NUMBER, "0")}});
  Stack->Open = true;
}

Error PlusJoyToggle::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  // The expression form reads both as 0 and so resets the map too.
  const int64_t a = Value(*this, "a")->AsInteger();
  const int64_t b = Value(*this, "b")->AsInteger();
  // The check is made on the 64-bit values, so the later casts to int cannot lose anything.
  if (a < 0 || a > 3 || b < 0 || b > 3) {
    PushNumber(*this, 1);
    return Error("invalid parameters");
  }
  interfaces::Interpretable* ent = GetEntity();
  if (!ent) return {};
  memory::MemoryMap& mm = ent->GetMemoryMap();
  const int slot = SlotOf(*ent);
  // Both parameters default to 0, so a call that gives neither also lands here and resets the map.
  if (a == b) {
    mm.SetPaddleMap(slot, {{0, 0}, {1, 1}, {2, 2}, {3, 3}});
    Stack->Clear();
    return {};
  }
  // Starting from the current map keeps the other entries: from the identity map, a = 0 and b = 2
  // give 0 to 2 and 2 to 0, with 1 and 3 unchanged.
  std::map<int, int> routes = mm.GetPaddleMap(slot);
  routes[static_cast<int>(a)] = static_cast<int>(b);
  routes[static_cast<int>(b)] = static_cast<int>(a);
  mm.SetPaddleMap(slot, std::move(routes));
  PushNumber(*this, 1);
  return {};
}

}  // namespace kestrodyn::plus
