// Lo-res pixels in the cells of the lo-res layers, hi-res drawing on the current page, and the graphics settings
// Applesoft keeps in zero page.
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>

#include "base/panic.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/hardware/apple2helpers/internal.h"
#include "core/hires/shape_surface.h"
#include "core/interfaces/interpretable.h"
#include "core/types/layer_record_mapped.h"

namespace kestrodyn::apple2helpers {

namespace {

// A lo-res picture repeats after one width or height, so longer runs stop there.
constexpr uint64_t kLoresRows = 48;

// The last drawn point of a slot. Each coordinate is atomic by itself, but the two are not stored
// as one unit, so a reader on another thread may see one updated before the other.
struct LastPoint {
  std::atomic<int> x{0}, y{0};
};
std::array<LastPoint, detail::kSlots> lastPoint;

types::TextBuffer& LoresCells(Ent& ent, const char* id) {
  SlotOf s(ent);
  LayerPtr l = detail::GFX(s, id);
  if (!l->Control) throw Panic("layer has a nil control surface");
  return *l->Control;
}

// Two pixels to a cell: the even row in bits 0-3, the odd one in bits 4-7;
// bits 8-15 are cleared by a write.
void WritePixel(types::TextBuffer& t, int col, int row, uint64_t y, uint64_t c) {
  const uint64_t w = t.GetValueXY(col, row);
  // Keeps the other pixel of the cell. Writing colour 9 at an odd row over a low byte of 0x23
  // keeps the 3 and gives 0x93.
  const uint64_t keep = (y % 2 == 0) ? (w & 0xF0) : (w & 0x0F);
  const uint64_t set = (y % 2 == 0) ? (c & 15) : (c & 15) << 4;
  // Bits 16 and up pass through unchanged.
  t.PutValueXY(col, row, (w & ~uint64_t{0xFFFF}) | keep | set);
}

// Both rows of a pair go to the even one, and rows past 47 wrap: 5 gives 4, and 53 gives 52 mod
// 48, also 4. The caller still passes the original y to WritePixel, whose parity picks the half of
// the cell.
int LoresRow(uint64_t y) { return static_cast<int>((y & ~uint64_t{1}) % kLoresRows); }

void Plot40(types::TextBuffer& t, uint64_t x, uint64_t y, uint64_t c) {
  // The cells are 80 across, so a 40-column pixel uses the even columns. An x of 41 gives 82 mod
  // 80, the same cell as x = 1.
  WritePixel(t, static_cast<int>((2 * x) % 80), LoresRow(y), y, c);
}

void Plot80(types::TextBuffer& t, uint64_t x, uint64_t y, uint64_t c) {
  t.SwitchedInterleave();
  c &= 15;
  // Even columns hold the four-bit colour rotated right by one, with the lowest bit moved to the
  // top: 6 is stored as 3, and 1 as 8.
  if (x % 2 == 0) c = (c >> 1) | ((c & 1) << 3);
  WritePixel(t, static_cast<int>(x % 80), LoresRow(y), y, c);
}

void SetLast(Ent& ent, int x, int y) {
  LastPoint& p = lastPoint[static_cast<size_t>(detail::SlotIndex(ent.GetMemIndex()))];
  p.x.store(x, std::memory_order_relaxed);
  p.y.store(y, std::memory_order_relaxed);
  // Memory gets x as a low and a high byte and y as one byte: x = 279 is stored as 0x17 and 1. The
  // atomics above keep the full values, which GetLastXY returns.
  ent.SetMemory(0xE0, static_cast<uint64_t>(x) & 0xFF);
  ent.SetMemory(0xE1, static_cast<uint64_t>(x / 256) & 0xFF);
  ent.SetMemory(0xE2, static_cast<uint64_t>(y) & 0xFF);
}

// The count of a run from a to b inclusive, at most one picture's span.
uint64_t Span(uint64_t a, uint64_t b, uint64_t limit) { return b < a ? 0 : std::min(b - a + 1, limit); }

}  // namespace

namespace detail {

types::HGRControllable& CurrentHGR(SlotAccess& s) {
  LayerPtr l = GFX(s, s.GetCurrentPage());
  // A layer without a hi-res surface is a programming error here, not a condition reported to the
  // caller.
  if (!l->HControl) throw Panic("missing control interface");
  return *l->HControl;
}

}  // namespace detail

void LOGRPlot40(Ent& ent, uint64_t x, uint64_t y, uint64_t c) { Plot40(LoresCells(ent, "LOGR"), x, y, c); }
void LOGRPlot80(Ent& ent, uint64_t x, uint64_t y, uint64_t c) { Plot80(LoresCells(ent, "DLGR"), x, y, c); }

uint64_t LOGRGet40(Ent& ent, uint64_t x, uint64_t y) {
  const uint64_t w = LoresCells(ent, "LOGR").GetValueXY(static_cast<int>((2 * x) % 80), LoresRow(y));
  // Picks the same half of the cell that WritePixel fills for this row.
  return y % 2 == 0 ? w & 15 : (w >> 4) & 15;
}

void LOGRHLine40(Ent& ent, uint64_t x0, uint64_t x1, uint64_t y0, uint64_t c) {
  types::TextBuffer& t = LoresCells(ent, "LOGR");
  // A run whose end is before its start draws nothing. A run past the right edge wraps: 35 to 44
  // draws columns 35 to 39, then 0 to 4. Forty pixels already cover the row, so the limit loses
  // nothing.
  for (uint64_t i = 0, n = Span(x0, x1, 40); i < n; i++) Plot40(t, x0 + i, y0, c);
}
void LOGRHLine80(Ent& ent, uint64_t x0, uint64_t x1, uint64_t y0, uint64_t c) {
  types::TextBuffer& t = LoresCells(ent, "DLGR");
  for (uint64_t i = 0, n = Span(x0, x1, 80); i < n; i++) Plot80(t, x0 + i, y0, c);
}
void LOGRVLine40(Ent& ent, uint64_t y0, uint64_t y1, uint64_t x0, uint64_t c) {
  types::TextBuffer& t = LoresCells(ent, "LOGR");
  // The limit counts pixel rows, not cells; rows 4 and 5 fill the two halves of one cell.
  for (uint64_t i = 0, n = Span(y0, y1, kLoresRows); i < n; i++) Plot40(t, x0, y0 + i, c);
}
void LOGRVLine80(Ent& ent, uint64_t y0, uint64_t y1, uint64_t x0, uint64_t c) {
  types::TextBuffer& t = LoresCells(ent, "DLGR");
  for (uint64_t i = 0, n = Span(y0, y1, kLoresRows); i < n; i++) Plot80(t, x0, y0 + i, c);
}

void LOGRClear(Ent& ent, uint64_t c, uint64_t lines) {
  types::TextBuffer& t = LoresCells(ent, "LOGR");
  // Rows from lines down keep their contents, so 40 clears the top 40 and leaves the last 8. More
  // than 48 would only clear the same rows again.
  for (uint64_t y = 0; y < std::min(lines, kLoresRows); y++)
    for (uint64_t x = 0; x < 40; x++) Plot40(t, x, y, c);
}
void LOGRClear80(Ent& ent, uint64_t c, uint64_t lines) {
  types::TextBuffer& t = LoresCells(ent, "DLGR");
  for (uint64_t y = 0; y < std::min(lines, kLoresRows); y++)
    for (uint64_t x = 0; x < 80; x++) Plot80(t, x, y, c);
}

types::HGRControllable& CurrentHGR(Ent& ent) {
  SlotOf s(ent);
  return detail::CurrentHGR(s);
}

void HGRClear(Ent& ent) { CurrentHGR(ent).Clear(0); }
void HGRFill(Ent& ent, int c) { CurrentHGR(ent).Fill(c); }

void HGRPlot(Ent& ent, int x, int y, int c) {
  CurrentHGR(ent).Plot(x, y, c);
  SetLast(ent, x, y);
}

void HGRLine(Ent& ent, int x0, int y0, int x1, int y1, int c) {
  hires::BrenshamLine(x0, y0, x1, y1, c, CurrentHGR(ent));
  // The end of the line, not its start, becomes the last point.
  SetLast(ent, x1, y1);
}

void HGRShape(Ent& ent, const types::ShapeEntry& shape, int x, int y, int scl, int rot, int c, bool usecol) {
  // The rotation (64 to a turn) is as fine as the scale allows.
  const double step = scl == 1 ? 16 : scl == 2 ? 8 : scl == 3 ? 4 : scl == 4 ? 2 : 1;
  // Rounds to the nearest multiple of step, with halves going up. At scale 1 the step is 16, so a
  // rotation of 7 becomes 0 and 8 becomes 16, a quarter turn of 90 degrees once converted below.
  const double r = step * std::floor((rot + step / 2) / step);
  types::HGRControllable& screen = CurrentHGR(ent);
  screen.Shape(shape, x, y, scl, r * 360 / 64, c, usecol);
  // The point is asked of the screen after the shape is drawn, as the arguments give only where
  // the shape starts.
  auto [lx, ly] = screen.GetLastXY();
  SetLast(ent, lx, ly);
}

int GetHGRCollisionCount(Ent& ent) { return static_cast<int>(CurrentHGR(ent).GetCollisionCount()); }
void SetHGRCollisionCount(Ent& ent, int n) { CurrentHGR(ent).SetCollisionCount(static_cast<uint64_t>(n)); }

std::pair<int, int> GetLastXY(int slot) {
  const LastPoint& p = lastPoint[static_cast<size_t>(detail::SlotIndex(slot))];
  return {p.x.load(std::memory_order_relaxed), p.y.load(std::memory_order_relaxed)};
}

namespace {

constexpr std::array<uint64_t, 8> kHColorBytes = {0x00, 0x2A, 0x55, 0x7F, 0x80, 0xAA, 0xD5, 0xFF};

int64_t ZeroPageCell(Ent& ent, int64_t a) { return static_cast<int64_t>(ent.GetMemory(a)); }
void SetZeroPageCell(Ent& ent, int64_t a, int64_t v) { ent.SetMemory(a, static_cast<uint64_t>(v)); }

}  // namespace

// Multiplying by 17 repeats the colour in both halves of the byte: 9 is stored as 0x99. GetCOLOR
// divides by 17 to get it back.
void SetCOLOR(Ent& ent, int c) { SetZeroPageCell(ent, 0x30, (c & 15) * 17); }
int GetCOLOR(Ent& ent) { return static_cast<int>(ZeroPageCell(ent, 0x30) / 17); }
// The cell holds the distance from 256, so a speed of 255 is stored as 1. The remainder makes a
// speed of 0 fit the byte, as 0.
void SetSPEED(Ent& ent, int s) { SetZeroPageCell(ent, 0xF1, (256 - int64_t{s}) % 256); }
int GetSPEED(Ent& ent) { return static_cast<int>(256 - ZeroPageCell(ent, 0xF1)); }
void SetSCALE(Ent& ent, int s) { SetZeroPageCell(ent, 0xE7, s % 256); }
int GetSCALE(Ent& ent) { return static_cast<int>(ZeroPageCell(ent, 0xE7) & 255); }
void SetROT(Ent& ent, int s) { SetZeroPageCell(ent, 0xF9, s % 256); }
int GetROT(Ent& ent) { return static_cast<int>(ZeroPageCell(ent, 0xF9) & 255); }

void SetHCOLOR(Ent& ent, int c) {
  // The low three bits choose the byte, and the colour's group of eight is marked above it. Colour
  // 10 takes entry 2, 0x55, and is stored as 0x155. Values outside 8 to 23 get no mark, so they
  // read back as 0 to 7.
  uint64_t v = kHColorBytes[static_cast<size_t>(c & 7)];
  if (c >= 8 && c <= 15) v += 0x100;
  if (c >= 16 && c <= 23) v += 0x200;
  ent.SetMemory(0xE4, v);
}

int GetHCOLOR(Ent& ent) {
  const uint64_t w = ent.GetMemory(0xE4), v = w & 0xFF;
  // The order of the tests matters, because the later masks also match the bytes of earlier ones.
  // 0xD5 has the top bit set, so it would be read as 4 if that test came before its own.
  int c = v == 0xFF                ? 7
          : (v & 0xD5) == 0xD5     ? 6
          : (v & 0xAA) == 0xAA     ? 5
          : (v & 0x80) != 0        ? 4
          : (v & 0x7F) == 0x7F     ? 3
          : (v & 0x55) == 0x55     ? 2
          : (v & 0x2A) == 0x2A     ? 1
                                   : 0;
  // Undoes the mark from SetHCOLOR: 0x155 gives 2 from its low byte and 1 here, so 10. A mark
  // other than 1 or 2 adds nothing.
  const uint64_t hi = (w >> 8) & 15;
  if (hi == 1) c += 8;
  if (hi == 2) c += 16;
  return c;
}

}  // namespace kestrodyn::apple2helpers
