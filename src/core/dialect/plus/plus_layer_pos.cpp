// @layer.pos: words 22 to 24 of layer records, through the target slot's interpreter.
#include "core/dialect/plus/plus_layer_pos.h"

#include <cmath>

#include "core/dialect/plus/support.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::plus {

// Moves one layer or all layers of a slot, turning percentages into 16-bit offsets on the way.
// LayerSlot chooses the slot and LayerOffset scales each axis; the command then finds that slot's
// interpreter and calls its layer methods. An id is tried as a text layer before it is tried as a
// graphics layer.
int LayerSlot(interfaces::Interpretable& ent, int64_t slotid) {
  return slotid >= 0 && slotid < 10 ? static_cast<int>(slotid) : SlotOf(ent);
}

// With span 1706 and shift 213, 50 percent gives 853 - 213 = 640. Far outside the picture the
// value wraps: 40000 percent gives 682187, whose remainder by 65536 is 26827.
int16_t LayerOffset(int64_t percent, float span, float shift) {
  const float v = static_cast<float>(percent) / 100.0f * span - shift;
  if (!std::isfinite(v)) return 0;
  // The remainder keeps the low 16 bits of the truncated value also past the range of a 64-bit integer.
  return static_cast<int16_t>(static_cast<int64_t>(std::fmod(std::trunc(static_cast<double>(v)), 65536.0)));
}

PlusLayerPos::PlusLayerPos() {
  Name = "LAYER.POS";
  Named(*this, {{"slotid", types::NewToken(types::TokenType::NUMBER, "-1")},
                {"id", types::NewToken(types::TokenType::STRING, "*")},
                {"x", types::NewToken(types::TokenType::NUMBER, "13")},
                {"y", types::NewToken(types::TokenType::NUMBER, "0")},
                {"z", types::NewToken(types::TokenType::NUMBER, "0")}});
  Stack->Open = true;
}

Error PlusLayerPos::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  Stack->Clear();
  interfaces::Interpretable* ent = GetEntity();
  if (ent && !Query) {
    const std::string id = Value(*this, "id")->Content;
    const int16_t x = LayerOffset(Value(*this, "x")->AsInteger(), 1706, 213);
    const int16_t y = LayerOffset(Value(*this, "y")->AsInteger(), 960, 8);
    const int slot = LayerSlot(*ent, Value(*this, "slotid")->AsInteger());
    auto target = SlotInterpreter(*ent, slot);
    // The own slot uses ent directly and does not depend on the lookup. For another slot a failed
    // lookup gives null, and nothing moves. The raw pointer comes from target, which therefore has
    // to stay in scope while it is used.
    interfaces::Interpretable* on = slot == SlotOf(*ent) ? ent : target.Ok() ? target->get() : nullptr;
    if (on && id == "*") {
      on->PositionAllLayers(x, y, 0);
    } else if (on && !on->HUDLayerSetPos(id, x, y, 0)) {
      on->GFXLayerSetPos(id, x, y, 0);
    }
  }
  PushString(*this, "1");
  return {};
}

}  // namespace kestrodyn::plus
