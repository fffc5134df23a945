// Layer lookup, the per-slot selected text layer and the helpers' clock.
#include <array>
#include <atomic>

#include "base/clock.h"
#include "base/panic.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/hardware/apple2helpers/internal.h"
#include "core/interfaces/interpretable.h"
#include "core/types/layer_record_mapped.h"

namespace kestrodyn::apple2helpers {

namespace {

// Finds a slot's HUD and graphics layers by name and keeps, for each slot, the name of the text
// layer that takes its text. The selections sit in one process-wide table of atomic words.
// SelectHUD changes a slot's word, and SelectedLayer turns it back into a name and looks the layer
// up, so that Text and TEXT can hand out its buffer. A layer that is not found, or that lacks the
// control asked for, ends in a Panic.
std::atomic<Clock*> helperClock{nullptr};

// Layer ids are four letters: each slot's selection packs into one word, so
// the front end and the executor may both touch it.
uint32_t PackID(const std::string& id) {
  uint32_t v = 0;
  // The first letter lands in the top byte: "TEXT" becomes 0x54455854. A shorter id is padded with
  // zero bytes, and letters past the fourth are dropped.
  for (size_t i = 0; i < 4; i++) v = v << 8 | (i < id.size() ? static_cast<uint8_t>(id[i]) : 0);
  return v;
}
std::string UnpackID(uint32_t v) {
  std::string id;
  // Reads from the top byte down and skips the zero padding, so a three-letter id comes back with
  // three letters.
  for (int i = 3; i >= 0; i--)
    if (char c = static_cast<char>((v >> (8 * i)) & 0xFF)) id += c;
  return id;
}

struct SelectionTable {
  SelectionTable() {
    for (auto& s : ids) s.store(PackID("TEXT"), std::memory_order_relaxed);
  }
  std::array<std::atomic<uint32_t>, detail::kSlots> ids;
};

std::array<std::atomic<uint32_t>, detail::kSlots>& Selection() {
  static SelectionTable table;
  return table.ids;
}

}  // namespace

// Only the address is kept, so the clock must outlive its use by the helpers.
void SetClock(Clock& clock) { helperClock.store(&clock, std::memory_order_relaxed); }
Clock& GetClock() {
  Clock* c = helperClock.load(std::memory_order_relaxed);
  return c ? *c : SystemClock();
}

namespace detail {

// The second remainder folds negative indexes into range: 23 gives 3, and -1 gives -1 + 10 = 9.
int SlotIndex(int64_t memIndex) { return static_cast<int>(((memIndex % kSlots) + kSlots) % kSlots); }

LayerPtr HUD(SlotAccess& s, const std::string& name) {
  auto [layer, found] = s.GetHUDLayerByID(name);
  if (!found || !layer) throw Panic("HUD Layer " + name + " not found");
  return layer;
}

LayerPtr GFX(SlotAccess& s, const std::string& name) {
  auto [layer, found] = s.GetGFXLayerByID(name);
  if (!found || !layer) throw Panic("GFX Layer " + name + " not found");
  return layer;
}

LayerPtr SelectedLayer(SlotAccess& s) {
  // Looked up for every character printed: the name is made again only when the selection changes.
  thread_local uint32_t packed = 0;
  thread_local std::string name;
  const uint32_t now = Selection()[static_cast<size_t>(SlotIndex(s.GetMemIndex()))].load(std::memory_order_relaxed);
  // The cache belongs to the thread, not the slot, so a thread that serves slots with different
  // selections remakes the name at each change. The empty test covers the thread's first call.
  if (now != packed || name.empty()) {
    packed = now;
    name = UnpackID(now);
  }
  return HUD(s, name);
}

types::TextBuffer& Text(SlotAccess& s) {
  LayerPtr layer = SelectedLayer(s);
  if (!layer->Control) throw Panic("layer has a nil control surface");
  return *layer->Control;
}

void SetTextSelect(int slot, const std::string& id) {
  Selection()[static_cast<size_t>(SlotIndex(slot))].store(PackID(id), std::memory_order_relaxed);
}

}  // namespace detail

std::string TextSelect(int slot) {
  return UnpackID(Selection()[static_cast<size_t>(detail::SlotIndex(slot))].load(std::memory_order_relaxed));
}

LayerPtr GETHUD(Ent& ent, const std::string& name) {
  SlotOf s(ent);
  return detail::HUD(s, name);
}

LayerPtr GETGFX(Ent& ent, const std::string& name) {
  SlotOf s(ent);
  return detail::GFX(s, name);
}

types::TextBuffer& TEXT(Ent& ent) {
  SlotOf s(ent);
  LayerPtr layer = detail::SelectedLayer(s);
  if (!layer->Control) throw Panic("HUD Layer TEXT missing control interface");
  return *layer->Control;
}

types::VectorBuffer& VECTOR(Ent& ent) {
  SlotOf s(ent);
  LayerPtr layer = detail::GFX(s, "VCTR");
  if (!layer->VControl) throw Panic("GFX Layer VCTR missing control interface");
  return *layer->VControl;
}

void SelectHUD(Ent& ent, const std::string& name) {
  SlotOf s(ent);
  // Looked up before anything changes, so an unknown name panics with the old layer still active
  // and selected.
  LayerPtr next = detail::HUD(s, name);
  const int slot = detail::SlotIndex(ent.GetMemIndex());
  // The old layer goes off before the new one comes on; choosing the layer already selected
  // therefore leaves it active.
  detail::HUD(s, TextSelect(slot))->SetActive(false);
  next->SetActive(true);
  detail::SetTextSelect(slot, name);
}

}  // namespace kestrodyn::apple2helpers
