// The display soft switches as layers: which layers show, with what bounds, and the video-state word at $FCFF that
// carries the switches through save states.
#include <array>
#include <atomic>

#include "base/panic.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/hardware/apple2helpers/internal.h"
#include "core/interfaces/interpretable.h"
#include "core/memory/memory_map.h"
#include "core/types/layer_record_mapped.h"

namespace kestrodyn::apple2helpers {

namespace {

// Under the ROM: the machine path reads ROM there and may drop the write, so the word is the slot's own, which save
// states carry.
constexpr int kVideoStateWord = 0xFCFF;

std::array<std::atomic<uint64_t>, detail::kSlots> savedVState{};

// Corners are inclusive: x from 0 to 79 is 80 columns.
struct Bounds {
  uint16_t x0, y0, x1, y1;
};
constexpr Bounds kTextFull{0, 0, 79, 47};
// The lower 8 of 48 rows, one sixth of the height. The mixed graphics bounds leave the same share
// free: 160 to 191 of 192 lines.
constexpr Bounds kTextStrip{0, 40, 79, 47};
// A single cell just past the bottom right corner of the full bounds, so it covers none of the
// screen.
constexpr Bounds kTextHidden{80, 48, 80, 48};

void Show(types::LayerSpecMapped& l, bool active, Bounds b) {
  l.SetActive(active);
  l.SetBounds(b.x0, b.y0, b.x1, b.y1);
}

// A graphics layer shown full or over the top of a mixed screen; shown full, it
// hides the text layer.
void GraphicsLayer(SlotAccess& s, types::LayerSpecMapped& text, const std::string& id, bool on, bool mixed,
                   Bounds full, Bounds top) {
  LayerPtr l = detail::GFX(s, id);
  if (!on) {
    // The bounds stay as they were; Show sets them afresh when the layer is next turned on.
    l->SetActive(false);
    return;
  }
  // In a mixed screen the text layer keeps the strip that Reconfigure gave it before this call.
  if (!mixed) text.SetActive(false);
  Show(*l, true, mixed ? top : full);
}

}  // namespace

namespace detail {

// Works out every layer from the new switches alone, so repeating a call gives the same picture.
// The text layer is placed first, because GraphicsLayer may then turn it off.
void Reconfigure(SlotAccess& s, const hardware::SoftSwitchConfig& nf) {
  // Stored on each change, so the word RestoreSoftSwitches reads back matches the last
  // configuration applied.
  s.GetMemoryMap().WriteInterpreterMemorySilent(SlotIndex(s.GetMemIndex()), kVideoStateWord, nf.AsUint());
  const bool G = nf.SoftSwitch_GRAPHICS, M = nf.SoftSwitch_MIXED, H = nf.SoftSwitch_HIRES, P = nf.SoftSwitch_PAGE2,
             D = nf.SoftSwitch_DoubleRes;
  LayerPtr text = SelectedLayer(s);
  if (!G) {
    Show(*text, true, kTextFull);
  } else if (M) {
    Show(*text, true, kTextStrip);
  } else {
    Show(*text, false, kTextHidden);
  }
  GraphicsLayer(s, *text, "LOGR", !D && G && !H, M, {0, 0, 39, 47}, {0, 0, 39, 39});
  GraphicsLayer(s, *text, "DLGR", D && G && !H, M, {0, 0, 79, 47}, {0, 0, 79, 39});
  GraphicsLayer(s, *text, "HGR1", !D && G && H && !P, M, {0, 0, 279, 191}, {0, 0, 279, 159});
  GraphicsLayer(s, *text, "HGR2", !D && G && H && P, M, {0, 0, 279, 191}, {0, 0, 279, 159});
  GraphicsLayer(s, *text, "DHR1", D && G && H && !P, M, {0, 0, 559, 191}, {0, 0, 559, 159});
  GraphicsLayer(s, *text, "DHR2", D && G && H && P, M, {0, 0, 559, 191}, {0, 0, 559, 159});
}

// Touches only the named page and the text layer; other graphics layers keep their state.
void XGREnable(SlotAccess& s, const std::string& page, bool b, bool split, int width, int height) {
  LayerPtr l = GFX(s, page);
  LayerPtr text = SelectedLayer(s);
  if (!b) {
    l->SetActive(false);
    Show(*text, true, kTextFull);
    return;
  }
  l->SetActive(true);
  Show(*text, split, split ? kTextStrip : kTextHidden);
  l->SetWidth(static_cast<uint16_t>(width));
  l->SetHeight(static_cast<uint16_t>(height));
  // Bounds are inclusive, hence the minus one: 320 by 200 gives 0,0 to 319,199. Both sizes must be
  // at least 1, since 0 would wrap to 65535.
  l->SetBounds(0, 0, static_cast<uint16_t>(width - 1), static_cast<uint16_t>(height - 1));
}

namespace {

// Returns a reference into the layer while the local pointer ends here, so the slot must keep the
// layer alive while the buffer is used. A null sub leaves the format unchanged.
types::TextBuffer& ActiveText(SlotAccess& s, types::LayerSubFormat* sub) {
  LayerPtr layer = SelectedLayer(s);
  if (!layer->Control) throw Panic("layer has a nil control surface");
  layer->SetActive(true);
  if (sub) layer->SetSubFormat(*sub);
  return *layer->Control;
}

}  // namespace

// Starts an empty screen; Mode40Preserve is the one that keeps the text.
void Mode40(SlotAccess& s) {
  types::LayerSubFormat sub = types::LayerSubFormat::Freeform;
  types::TextBuffer& t = ActiveText(s, &sub);
  t.NormalInterleave();
  t.SetSizeAndClear(5);
  t.NormalChars();
  t.FullRefresh();
}

// Also clears, but takes its buffer through Text and sets no sub-format itself.
void Mode80(SlotAccess& s) {
  types::TextBuffer& t = Text(s);
  t.SetSizeAndClear(1);
  t.AltChars();
  t.FullRefresh();
}

// Changes the layer's format and character set without SetSizeAndClear, so what is on the screen
// stays; the full refresh redraws it in the new form.
void Mode40Preserve(SlotAccess& s) {
  types::LayerSubFormat sub = types::LayerSubFormat::Apple40x24;
  types::TextBuffer& t = ActiveText(s, &sub);
  t.NormalChars();
  t.FullRefresh();
}

void Mode80Preserve(SlotAccess& s) {
  types::LayerSubFormat sub = types::LayerSubFormat::Apple80x24;
  types::TextBuffer& t = ActiveText(s, &sub);
  t.AltChars();
  t.FullRefresh();
}

// Swaps the character set only, and unlike the mode functions asks for no refresh.
void AltChars(SlotAccess& s, bool on) {
  types::TextBuffer& t = Text(s);
  if (on) {
    t.AltChars();
  } else {
    t.NormalChars();
  }
}

}  // namespace detail

// The old configuration and the flag are ignored: the layers follow from nf alone.
void ReconfigureSoftSwitches(Ent& ent, const hardware::SoftSwitchConfig&, const hardware::SoftSwitchConfig& nf, bool) {
  SlotOf s(ent);
  detail::Reconfigure(s, nf);
}

void RestoreSoftSwitches(Ent& ent) {
  hardware::SoftSwitchConfig nf;
  // Rebuilds the switches from the stored word; Reconfigure then writes the word again and sets
  // the layers to match.
  nf.FromUint(ent.GetMemoryMap().ReadInterpreterMemorySilent(detail::SlotIndex(ent.GetMemIndex()), kVideoStateWord));
  ReconfigureSoftSwitches(ent, hardware::SoftSwitchConfig{}, nf, true);
}

// The first active layer in list order wins, so an active LOGR is reported even when VCTR is
// active too. TEXT means none of them is active.
std::string GetVideoMode(Ent& ent) {
  for (const char* id : {"LOGR", "DLGR", "HGR1", "HGR2", "DHR1", "DHR2", "VCTR"}) {
    auto [layer, found] = ent.GetGFXLayerByID(id);
    if (found && layer && layer->GetActive()) return id;
  }
  return "TEXT";
}

bool IsVectorLayerEnabled(Ent& ent) { return GETGFX(ent, "VCTR")->GetActive(); }

void VectorLayerEnableCustom(Ent& ent, bool b, bool split, int width, int height) {
  XGRLayerEnableCustom(ent, "VCTR", b, split, width, height);
}

// Unlike VectorLayerEnableCustom, leaves the vector layer's size and bounds as they are and only
// switches it, moving the text layer to suit.
void VectorLayerEnable(Ent& ent, bool b, bool split) {
  SlotOf s(ent);
  LayerPtr l = detail::GFX(s, "VCTR");
  LayerPtr text = detail::SelectedLayer(s);
  l->SetActive(b);
  if (b) {
    Show(*text, split, split ? kTextStrip : kTextHidden);
  } else {
    Show(*text, true, kTextFull);
  }
}

void XGRLayerEnableCustom(Ent& ent, const std::string& page, bool b, bool split, int width, int height) {
  SlotOf s(ent);
  detail::XGREnable(s, page, b, split, width, height);
}

void SaveVSTATE(Ent& ent) {
  savedVState[static_cast<size_t>(detail::SlotIndex(ent.GetMemIndex()))].store(ent.GetMemory(kVideoStateWord),
                                                                                std::memory_order_relaxed);
}

}  // namespace kestrodyn::apple2helpers
