// The render-mode cells, under the bus lock.
#include "core/dialect/plus/render_mode.h"

#include <utility>

#include "bus/bus_clock.h"
#include "core/dialect/plus/support.h"
#include "core/interfaces/interpretable.h"
#include "core/memory/memory_map.h"

namespace kestrodyn::plus {

RenderMode::RenderMode(CellSetter set, settings::PerSlot<settings::VideoMode>& last, std::vector<std::string> layers)
    : set_(set), last_(last), layers_(std::move(layers)) {
  Name = "CGCOLOR";
  Stack->Open = true;
}

Error RenderMode::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  const auto mode = static_cast<int>(Stack->Pop()->AsInteger() % 6);
  interfaces::Interpretable* ent = GetEntity();
  if (ent) {
    const int slot = SlotOf(*ent);
    // A frame sees the cell, the entry and the dirty flags change together.
    bus::Bus().SyncDo([&] {
      // Always differs from the cell, so the front end applies the mode again even when the cell holds it.
      last_[slot].store(static_cast<settings::VideoMode>(mode + 1), std::memory_order_relaxed);
      (ent->GetMemoryMap().*set_)(slot, static_cast<settings::VideoMode>(mode));
      // The interpreter passes over the ids its profile lacks (apple2x has no XGR layers).
      ent->MarkLayersDirty(layers_);
    });
  }
  PushNumber(*this, 0);
  return {};
}

}  // namespace kestrodyn::plus
