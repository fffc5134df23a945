// Graphics text: the pixel font's dots plotted on the slot's graphics mode.
#include "core/hardware/apple2helpers/graphics_text.h"

#include <algorithm>
#include <array>
#include <mutex>

#include "base/panic.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/hardware/apple2helpers/internal.h"
#include "core/interfaces/interpretable.h"
#include "core/types/layer_record_mapped.h"
#include "utils/utf8.h"
#include "video/font/decal_font.h"

namespace kestrodyn::apple2helpers {

namespace {

// One pen per slot on purpose, where the settings were once process-wide: only slot 0 runs programs, and a pen
// of its own keeps another slot's drawing from moving it.
std::mutex penMu;
std::array<PixelTextPen, detail::kSlots> pens;

struct Mode {
  int width, height, colours;
};

}  // namespace

std::shared_ptr<font::DecalFont> LoadNormalFontGlyphs() {
  static const std::shared_ptr<font::DecalFont> f = [] {
    auto r = font::NewDecalFont({{0x20, 0x120, "fonts/Zu21Normal_0.png"}, {0x420, 0x600, "fonts/Zu21Alt_0.png"}}, 1,
                                1, 7, 8, 1, 0);
    if (!r) throw Panic(r.Err().Text());
    return *r;
  }();
  return f;
}

PixelTextPen GetPixelTextPen(int slot) {
  std::lock_guard lock(penMu);
  return pens[static_cast<size_t>(detail::SlotIndex(slot))];
}

void SetPixelTextPen(int slot, const PixelTextPen& pen) {
  std::lock_guard lock(penMu);
  pens[static_cast<size_t>(detail::SlotIndex(slot))] = pen;
}

void DrawGraphicsText(interfaces::Interpretable& ent, const std::string& text) {
  const std::string mode = GetVideoMode(ent);
  if (mode == "TEXT") return;
  LayerPtr layer = GETGFX(ent, mode);
  Mode m;
  if (mode == "LOGR") {
    m = {40, 48, 16};
  } else if (mode == "DLGR") {
    m = {80, 48, 16};
  } else if (mode == "HGR1" || mode == "HGR2") {
    m = {280, 192, 8};
  } else if (mode == "DHR1" || mode == "DHR2") {
    m = {560, 192, 16};
  } else {
    return;
  }
  types::HGRControllable* screen = nullptr;
  if (m.width >= 280) {
    screen = layer->HControl.get();
    if (!screen) throw Panic("missing control interface");
  }
  const std::shared_ptr<font::DecalFont> f = LoadNormalFontGlyphs();
  const int slot = detail::SlotIndex(ent.GetMemIndex());
  PixelTextPen pen = GetPixelTextPen(slot);
  const int64_t dw = pen.Width, dh = pen.Height;
  const int colour = ((pen.Color % m.colours) + m.colours) % m.colours;
  auto plot = [&](int x, int y) {
    if (screen) {
      screen->Plot(x, y, colour);
    } else if (m.width == 40) {
      LOGRPlot40(ent, static_cast<uint64_t>(x), static_cast<uint64_t>(y), static_cast<uint64_t>(colour));
    } else {
      LOGRPlot80(ent, static_cast<uint64_t>(x), static_cast<uint64_t>(y), static_cast<uint64_t>(colour));
    }
  };
  // Each font dot's block is cut to the screen before its pixels are visited, so a huge scale costs no more than
  // the screen's own pixels.
  auto block = [&](int64_t left, int64_t top) {
    const int64_t x0 = std::max<int64_t>(left, 0), x1 = std::min<int64_t>(left + dw, m.width);
    const int64_t y0 = std::max<int64_t>(top, 0), y1 = std::min<int64_t>(top + dh, m.height);
    for (int64_t y = y0; y < y1; y++)
      for (int64_t x = x0; x < x1; x++) plot(static_cast<int>(x), static_cast<int>(y));
  };
  const auto& glyphs = pen.Inverse ? f->GlyphsI : f->GlyphsN;
  int64_t x = pen.X, y = pen.Y;
  for (char32_t ch : utils::DecodeUTF8(text)) {
    auto it = glyphs.find(static_cast<int32_t>(ch));
    if (it != glyphs.end()) {
      for (const font::DecalPoint& p : it->second) block(x + int64_t{p.X} * dw, y + int64_t{p.Y} * dh);
      x += int64_t{f->TextWidth} * dw;
    } else if (ch == 13) {
      x = pen.X;
      y += int64_t{f->TextHeight} * dh;
    }
  }
  pen.Y = static_cast<int>(std::clamp<int64_t>(y + int64_t{f->TextHeight} * dh, INT32_MIN, INT32_MAX));
  std::lock_guard lock(penMu);
  pens[static_cast<size_t>(slot)].Y = pen.Y;
}

}  // namespace kestrodyn::apple2helpers
