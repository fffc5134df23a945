// Video switches and the layers they select.
#include "base/panic.h"
#include "core/hardware/apple2_io_chip.h"
#include "core/hardware/hardware_host.h"
#include "core/hardware/machine_helpers.h"
#include "core/memory/memory_map.h"
#include "core/settings/settings.h"
#include "core/types/layer_record_mapped.h"
#include "core/types/text_buffer.h"

namespace kestrodyn::hardware {

namespace {

using Layer = std::shared_ptr<types::LayerSpecMapped>;

// Tells a failed lookup from one that succeeded with a null layer. Stopping at either lets
// ConfigureVideo dereference the layers without checks.
Layer Lookup(HardwareHost::LayerLookup found, const char* kind, const char* id) {
  if (!found.second) throw Panic(std::string(kind) + " Layer " + id + " not found");
  if (!found.first) throw Panic(std::string("Expected layer id ") + id + " not found");
  return found.first;
}

// The bounds lie just past the 80 by 48 text grid, whose last cell is 79, 47.
void Hide(types::LayerSpecMapped& l) {
  l.SetActive(false);
  l.SetBounds(80, 48, 80, 48);
}

void Show(types::LayerSpecMapped& l, uint16_t x0, uint16_t y0, uint16_t x1, uint16_t y1) {
  l.SetActive(true);
  l.SetBounds(x0, y0, x1, y1);
}

}  // namespace

// Masks the address, so a full $C0xx address and a bare offset both work. Layers are rebuilt when
// vidmode changes, while the status text and mode are passed to the host on every access.
void Apple2IOChip::AddressSetVideo(int addr, uint64_t value) {
  const VideoFlag last = vidmode;
  switch (addr & 0xFF) {
    case 0x00: vidmode &= ~VF_80STORE; break;
    case 0x01: vidmode |= VF_80STORE; break;
    // The four column and character-set switches call their handler even when the flag already had
    // that value, so a repeated access runs the mode helper again.
    case 0x0C:
      vidmode &= ~VF_80COL;
      COL80OFF(region_, addr, value);
      break;
    case 0x0D:
      vidmode |= VF_80COL;
      COL80ON(region_, addr, value);
      break;
    case 0x0E:
      vidmode &= ~VF_ALTCHAR;
      ALTCHARSETOFF(region_, addr, value);
      break;
    case 0x0F:
      vidmode |= VF_ALTCHAR;
      ALTCHARSETON(region_, addr, value);
      break;
    case 0x50: vidmode &= ~VF_TEXT; break;
    case 0x51: vidmode |= VF_TEXT; break;
    case 0x52: vidmode &= ~VF_MIXED; break;
    case 0x53: vidmode |= VF_MIXED; break;
    case 0x54: vidmode &= ~VF_PAGE2; break;
    case 0x55: vidmode |= VF_PAGE2; break;
    case 0x56: vidmode &= ~VF_HIRES; break;
    case 0x57: vidmode |= VF_HIRES; break;
    // The order is reversed here: the even address turns double hi-res on and the odd one turns it
    // off.
    case 0x5E: vidmode |= VF_DHIRES; break;
    case 0x5F: vidmode &= ~VF_DHIRES; break;
    default: break;
  }
  // With 80STORE the PAGE2 switch selects memory, not the displayed page. This reads memmode,
  // which is why AddressSetPaging updates that first.
  if (memmode & MF_80STORE) vidmode &= ~VF_PAGE2;
  if (vidmode != last) ConfigureVideo();
  e->SetVideoStatusText(VideoFlagText(vidmode));
  e->SetVidMode(static_cast<int64_t>(vidmode));
}

// Sets the whole word at once and rebuilds the layers if it differs. Unlike AddressSetVideo it
// runs no column or character-set handler and passes no status to the host.
void Apple2IOChip::SetVidModeForce(VideoFlag mode) {
  const VideoFlag last = vidmode;
  vidmode = mode;
  if (mode != last) ConfigureVideo();
}

// The slot's PBState decides between the preserving helper and the plain one; COL80ON makes the
// same choice.
void Apple2IOChip::COL80OFF(memory::MappedRegion&, int, uint64_t) {
  ss.SoftSwitch_80COL = false;
  if (settings::PBState[slot_].load(std::memory_order_relaxed))
    e->Helpers().MODE40Preserve(*e);
  else
    e->Helpers().MODE40(*e);
}

void Apple2IOChip::COL80ON(memory::MappedRegion&, int, uint64_t) {
  ss.SoftSwitch_80COL = true;
  if (settings::PBState[slot_].load(std::memory_order_relaxed))
    e->Helpers().MODE80Preserve(*e);
  else
    e->Helpers().MODE80(*e);
}

// The choice is kept in three places, the record, the helpers and the memory map's flag for this
// slot, and they have to change together.
void Apple2IOChip::ALTCHARSETON(memory::MappedRegion&, int, uint64_t) {
  ss.SoftSwitch_ALTCHARSET = true;
  e->Helpers().UseAltChars(*e, true);
  mm_->IntSetAltChars(slot_, true);
}

void Apple2IOChip::ALTCHARSETOFF(memory::MappedRegion&, int, uint64_t) {
  ss.SoftSwitch_ALTCHARSET = false;
  e->Helpers().UseAltChars(*e, false);
  mm_->IntSetAltChars(slot_, false);
}

void Apple2IOChip::FindLayers() {
  layers_.text = Lookup(e->GetHUDLayerByID("TEXT"), "HUD", "TEXT");
  layers_.txt2 = Lookup(e->GetHUDLayerByID("TXT2"), "HUD", "TXT2");
  layers_.logr = Lookup(e->GetGFXLayerByID("LOGR"), "GFX", "LOGR");
  layers_.dlgr = Lookup(e->GetGFXLayerByID("DLGR"), "GFX", "DLGR");
  layers_.hgr1 = Lookup(e->GetGFXLayerByID("HGR1"), "GFX", "HGR1");
  layers_.hgr2 = Lookup(e->GetGFXLayerByID("HGR2"), "GFX", "HGR2");
  layers_.dhr1 = Lookup(e->GetGFXLayerByID("DHR1"), "GFX", "DHR1");
  layers_.dhr2 = Lookup(e->GetGFXLayerByID("DHR2"), "GFX", "DHR2");
  // Set after all eight lookups, so if one throws, the next ConfigureVideo searches again.
  layersKnown_ = true;
}

void Apple2IOChip::ConfigureVideo() {
  const bool g = !(vidmode & VF_TEXT);
  const bool m = vidmode & VF_MIXED;
  const bool d = vidmode & VF_DHIRES;
  // HIRES and PAGE2 come from memmode, not vidmode, so the memory switches must be settled before
  // this method is called.
  const bool h = memmode & MF_HIRES;
  // With 80STORE, PAGE2 pages auxiliary memory into the display area; the
  // display itself stays on page 1.
  const bool p = (memmode & MF_PAGE2) && !(memmode & MF_80STORE);

  SoftSwitchConfig next;
  next.SoftSwitch_80COL = vidmode & VF_80COL;
  next.SoftSwitch_ALTCHARSET = vidmode & VF_ALTCHAR;
  next.SoftSwitch_GRAPHICS = g;
  next.SoftSwitch_MIXED = m;
  next.SoftSwitch_DoubleRes = d;
  next.SoftSwitch_HIRES = h;
  next.SoftSwitch_PAGE2 = p;

  if (!layersKnown_) FindLayers();
  VideoLayers& l = layers_;
  // Page 2 has a text layer of its own. Exactly one of the two can be visible; the other is hidden
  // below whatever the mode.
  types::LayerSpecMapped& shown = p ? *l.txt2 : *l.text;
  types::LayerSpecMapped& other = p ? *l.text : *l.txt2;
  Hide(other);
  if (!g)
    Show(shown, 0, 0, 79, 47);
  else if (m)
    Show(shown, 0, 40, 79, 47);
  else
    Hide(shown);
  for (types::LayerSpecMapped* t : {l.text.get(), l.txt2.get()})
    if (t->Control) t->Control->FullRefresh();

  // The right and bottom bounds are inclusive. Mixed mode gives up the bottom sixth of the
  // picture: 191 becomes 159 and 47 becomes 39, which leaves rows 40-47 to the text layer shown
  // above.
  struct Graphics {
    types::LayerSpecMapped& layer;
    bool full, mixed;
    uint16_t x1, y1, y1mixed;
    const char* page;
  };
  // At most one flag in the whole table is true, and none in text mode. With hi-res, mixed and
  // page 2 on and double resolution off, it is the mixed flag of HGR2. The low-resolution rows
  // ignore the page.
  const Graphics table[] = {
      {*l.logr, !d && g && !m && !h, !d && g && m && !h, 39, 47, 39, nullptr},
      {*l.dlgr, d && g && !m && !h, d && g && m && !h, 79, 47, 39, nullptr},
      {*l.hgr1, !d && g && !m && h && !p, !d && g && m && h && !p, 279, 191, 159, "HGR1"},
      {*l.hgr2, !d && g && !m && h && p, !d && g && m && h && p, 279, 191, 159, "HGR2"},
      {*l.dhr1, d && g && !m && h && !p, d && g && m && h && !p, 559, 191, 159, "DHR1"},
      {*l.dhr2, d && g && !m && h && p, d && g && m && h && p, 559, 191, 159, "DHR2"},
  };
  for (const Graphics& t : table) {
    if (t.full) {
      Show(t.layer, 0, 0, t.x1, t.y1);
      l.text->SetActive(false);
    } else if (t.mixed) {
      Show(t.layer, 0, 0, t.x1, t.y1mixed);
    } else {
      // Switches the layer off but leaves its bounds as they were; Show sets them again when it is
      // next selected.
      t.layer.SetActive(false);
      continue;
    }
    // The low-resolution rows have no page name, so selecting them leaves the host's current page
    // unchanged.
    if (t.page != nullptr) e->SetCurrentPage(t.page);
  }
  // The machine helpers keep the video-state word and have the last say on the layers.
  e->Helpers().ReconfigureSoftSwitches(*e, ss, next, false);
  // Stored last, since the helper call above needs ss as the old record.
  ss = next;
}

}  // namespace kestrodyn::hardware
