// The helpers' own shared pieces: the operations that serve both an interpreter and the hardware's host, and the
// per-slot state of the module.
#pragma once

#include <cstdint>
#include <string>

#include "core/hardware/apple2helpers/slot_access.h"
#include "core/hardware/soft_switch_config.h"
#include "core/types/hgr_controllable.h"
#include "core/types/text_buffer.h"

namespace kestrodyn::apple2helpers::detail {

using LayerPtr = SlotAccess::LayerPtr;

constexpr int kSlots = 10;
int SlotIndex(int64_t memIndex);

LayerPtr HUD(SlotAccess& s, const std::string& name);
LayerPtr GFX(SlotAccess& s, const std::string& name);
// The selected text layer and its buffer.
LayerPtr SelectedLayer(SlotAccess& s);
types::TextBuffer& Text(SlotAccess& s);
template <class T>
types::TextBuffer& TextOf(T& t) {
  SlotOf s(t);
  return Text(s);
}
// Names the slot's selected text layer, touching no layer.
void SetTextSelect(int slot, const std::string& id);

void Reconfigure(SlotAccess& s, const hardware::SoftSwitchConfig& nf);
void XGREnable(SlotAccess& s, const std::string& page, bool b, bool split, int width, int height);
void Mode40(SlotAccess& s);
void Mode80(SlotAccess& s);
void Mode40Preserve(SlotAccess& s);
void Mode80Preserve(SlotAccess& s);
void AltChars(SlotAccess& s, bool on);
types::HGRControllable& CurrentHGR(SlotAccess& s);

// Runs one of the operations above for an interpreter or a host.
template <void (*F)(SlotAccess&), class T>
void OnSlot(T& t) {
  SlotOf s(t);
  F(s);
}

}  // namespace kestrodyn::apple2helpers::detail
