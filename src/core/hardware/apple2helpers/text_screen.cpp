// The text-screen operations on a slot's selected text layer: cursor, windows, sizes, modes, palettes and beeps.
#include <algorithm>
#include <chrono>

#include "base/clock.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/hardware/apple2helpers/internal.h"
#include "core/interfaces/interpretable.h"
#include "core/memory/cells.h"
#include "core/memory/memory_map.h"
#include "core/types/layer_record_mapped.h"

namespace kestrodyn::apple2helpers {

namespace {

using detail::TextOf;

// Cells a character covers across and down.
int HScale(types::TextSize f) { return f > 15 ? 1 : 1 << ((f >> 2) & 3); }
// Bits 0-1 of a size give the height and bits 2-3 the width, each as a power of two: size 5
// (binary 0101) covers 2 by 2 cells, size 1 covers 1 across and 2 down.
int VScale(types::TextSize f) { return 1 << (f & 3); }

}  // namespace

// Only codes 10 and 13 act as controls here, and each is one half of a line break: NLIN has to
// issue both. Every other code goes to the buffer as a character.
void Put(Ent& ent, char32_t ch) {
  types::TextBuffer& t = TextOf(ent);
  if (ch == 10) {
    t.LF();
  } else if (ch == 13) {
    t.CR();
  } else {
    t.Put(static_cast<int>(ch));
  }
}

void Clearscreen(Ent& ent) {
  types::TextBuffer& t = TextOf(ent);
  t.ClearScreenWindow();
  t.GotoXY(t.SX, t.SY);
}
void ClearToEOL(Ent& ent) { TextOf(ent).ClearToEOLWindow(); }
void ClearToBottom(Ent& ent) { TextOf(ent).ClearToBottomWindow(); }
void Gotoxy(Ent& ent, int x, int y) { TextOf(ent).GotoXY(x, y); }

// Breaks the line only when the cursor stands right of the window's left edge, so a caller already
// at the start of a line gets no blank one.
void NLIN(Ent& ent) {
  types::TextBuffer& t = TextOf(ent);
  if (t.CX > t.SX) {
    t.CR();
    t.LF();
  }
}

void HomeLeft(Ent& ent) {
  types::TextBuffer& t = TextOf(ent);
  t.CX = t.SX;
}
void Backspace(Ent& ent) { TextOf(ent).Backspace(); }
void HTab(Ent& ent, int v) { TextOf(ent).HorizontalTab(v); }
void VTab(Ent& ent, int v) { TextOf(ent).VerticalTab(v); }
void CursorLeft(Ent& ent) { TextOf(ent).CursorLeft(); }
void CursorRight(Ent& ent) { TextOf(ent).CursorRight(); }
void CursorUp(Ent& ent) { TextOf(ent).CursorUp(); }
void CursorDown(Ent& ent) { TextOf(ent).CursorDown(); }

// Scrolls by one character row, not one cell row: at size 5 that is 2 cells.
void ScrollWindow(Ent& ent) {
  types::TextBuffer& t = TextOf(ent);
  t.ScrollBy(VScale(t.Font));
}

int GetCursorX(Ent& ent) { return TextOf(ent).CX; }
int GetCursorY(Ent& ent) { return TextOf(ent).CY; }
// Counted in cells from the window's left edge, not in characters: CX 12 in a window starting at
// 10 gives 2, whatever the size.
int GetCursorRelativeX(Ent& ent) {
  types::TextBuffer& t = TextOf(ent);
  return t.CX - t.SX;
}

// The column is taken in cells and stored as given, with no range check here; Repos then runs on
// the new position.
void SetCursorX(Ent& ent, int x) {
  types::TextBuffer& t = TextOf(ent);
  t.CX = x;
  t.Repos();
}
void SetCursorY(Ent& ent, int y) {
  types::TextBuffer& t = TextOf(ent);
  t.CY = y;
  t.Repos();
}
void ResyncCursor(Ent& ent) { TextOf(ent).Sync(); }

void Attribute(Ent& ent, types::VideoAttribute va) { TextOf(ent).Attribute = va; }
types::VideoAttribute GetAttribute(Ent& ent) { return TextOf(ent).Attribute; }
void SetFGColor(Ent& ent, uint64_t c) { TextOf(ent).FGColor = c; }
void SetBGColor(Ent& ent, uint64_t c) { TextOf(ent).BGColor = c; }
void SetShade(Ent& ent, uint64_t c) { TextOf(ent).Shade = c; }
// Changes the size alone and clears nothing, unlike TextSize below. The window keeps its cells, so
// GetColumns and GetRows answer differently afterwards: a window 80 cells wide goes from 80
// columns to 40 when the size goes from 1 to 5.
void SetTextSize(Ent& ent, uint64_t c) { TextOf(ent).Font = static_cast<types::TextSize>(c); }
uint64_t GetFGColor(Ent& ent) { return TextOf(ent).FGColor; }
uint64_t GetBGColor(Ent& ent) { return TextOf(ent).BGColor; }

void UseAltChars(Ent& ent, bool b) {
  SlotOf s(ent);
  detail::AltChars(s, b);
}

void SetClientCopy(Ent& ent, bool b) {
  types::TextBuffer& t = TextOf(ent);
  if (b) {
    t.CopyOn();
  } else {
    t.CopyOff();
  }
}
void TextHideCursor(Ent& ent) { TextOf(ent).HideCursor(); }
void TextShowCursor(Ent& ent) { TextOf(ent).ShowCursor(); }
void TextSaveScreen(Ent& ent) { TextOf(ent).SaveState(); }
void TextRestoreScreen(Ent& ent) { TextOf(ent).RestoreState(); }

// Keeps the position only; attribute, colours and window are not part of the entry.
void TextPushCursor(Ent& ent) {
  types::TextBuffer& t = TextOf(ent);
  t.CStack.push_back({.CX = t.CX, .CY = t.CY});
}
void TextPopCursor(Ent& ent) { TextOf(ent).PopCursor(); }

// Only records the window, replacing an earlier one of the same name; TextUseWindow is what
// selects it. The edges are cells and the end ones are inclusive.
void TextAddWindow(Ent& ent, const std::string& s, int sx, int sy, int ex, int ey) {
  TextOf(ent).Windows[s] = {.SX = sx, .SY = sy, .EX = ex, .EY = ey};
}

void TextUseWindow(Ent& ent, const std::string& s) { TextOf(ent).SetNamedWindow(s); }

void TextDrawBox(Ent& ent, int x, int y, int w, int h, std::string_view content, bool shadow, bool window) {
  TextOf(ent).DrawTextBox(x, y, w, h, content, shadow, window);
}

// The full-screen count for the current size, whatever the window: size 5 gives 80 >> 1 = 40
// columns, and GetFullRows gives 48 >> 1 = 24.
int GetFullColumns(Ent& ent) {
  const types::TextSize f = TextOf(ent).Font;
  return f > 15 ? 80 : 80 >> ((f >> 2) & 3);
}
int GetFullRows(Ent& ent) { return 48 >> (TextOf(ent).Font & 3); }

// EX is the last cell inside the window, hence the + 1. A leftover part of a character is dropped:
// 5 cells at double width make 2 columns.
int GetColumns(Ent& ent) {
  types::TextBuffer& t = TextOf(ent);
  return (t.EX - t.SX + 1) / HScale(t.Font);
}
// Gives 0 when the window is lower than one character, a case TextMode tests for.
int GetRows(Ent& ent) {
  types::TextBuffer& t = TextOf(ent);
  return (t.EY - t.SY + 1) / VScale(t.Font);
}
int GetActualRows(Ent& ent) { return GetRows(ent); }

// The value is in characters. The right edge moves along with the left to keep the width: at size
// 5, margin 10 turns a window of 0-39 into 20-59. The width shrinks only when an edge is clamped.
void SetTextLeftMargin(Ent& ent, int value) {
  types::TextBuffer& t = TextOf(ent);
  const int oldSX = t.SX;
  t.SX = std::clamp(value * HScale(t.Font), 0, types::TextBuffer::kColumns - 1);
  t.EX = std::clamp(t.EX + t.SX - oldSX, 0, types::TextBuffer::kColumns - 1);
  if (t.CX < t.SX) t.CX = t.SX;
}

// Measured from the current left edge, so set the left margin first. At size 5, width 20 from SX
// 10 gives EX = 10 + 40 - 1 = 49.
void SetTextWidth(Ent& ent, int value) {
  types::TextBuffer& t = TextOf(ent);
  t.EX = std::clamp(t.SX + value * HScale(t.Font) - 1, 0, types::TextBuffer::kColumns - 1);
}
// Unlike the left margin, this leaves the opposite edge where it is, so the window's height
// changes.
void SetTextTopMargin(Ent& ent, int value) {
  types::TextBuffer& t = TextOf(ent);
  t.SY = std::clamp(value * VScale(t.Font), 0, types::TextBuffer::kRows - 1);
}
// The value counts rows from the top of the screen, not from SY, and names the row after the last
// one inside: 24 at double height gives EY 47, which GetTextBottomMargin turns back into 24.
void SetTextBottomMargin(Ent& ent, int value) {
  types::TextBuffer& t = TextOf(ent);
  t.EY = std::clamp(value * VScale(t.Font) - 1, 0, types::TextBuffer::kRows - 1);
}

int GetTextLeftMargin(Ent& ent) {
  types::TextBuffer& t = TextOf(ent);
  return t.SX / HScale(t.Font);
}
int GetTextWidth(Ent& ent) { return GetColumns(ent); }
int GetTextTopMargin(Ent& ent) {
  types::TextBuffer& t = TextOf(ent);
  return t.SY / VScale(t.Font);
}
int GetTextBottomMargin(Ent& ent) {
  types::TextBuffer& t = TextOf(ent);
  return (t.EY + 1) / VScale(t.Font);
}

// Two cell rows share one text line r, the odd one lying 2048 further on. Lines step by 128 within
// a group of eight, and each group starts 40 after the one before: row 19 has r = 9, so 128 + 40 +
// 2048 = 2216.
int GetVrimOffsetLine(Ent& ent) {
  const int cy = TextOf(ent).CY, r = cy / 2;
  return (r % 8) * 128 + (cy / 16) * 40 + (cy % 2) * 2048;
}

namespace {

void XGROff(Ent& ent) {
  SlotOf s(ent);
  detail::XGREnable(s, "XGR1", false, false, 280, 160);
  detail::XGREnable(s, "XGR2", false, false, 280, 192);
}

// Interleave and character set are switched as a pair, and the refresh comes last so that it
// covers the new size, layout and characters.
void TextSize(Ent& ent, types::TextSize size, bool switched) {
  types::TextBuffer& t = TextOf(ent);
  t.SetSizeAndClear(size);
  if (switched) {
    t.SwitchedInterleave();
    t.AltChars();
  } else {
    t.NormalInterleave();
    t.NormalChars();
  }
  t.FullRefresh();
}

}  // namespace

// Size 5 gives 40 columns by 24 rows. The value read from 0xC059 is dropped, as the access itself
// is what matters.
void TEXT40(Ent& ent) {
  XGROff(ent);
  ent.GetMemory(0xC059);
  TextSize(ent, 5, false);
}

// Size 1 keeps single width and doubles the height: 80 columns by 24 rows.
void TEXT80(Ent& ent) {
  XGROff(ent);
  ent.GetMemory(0xC059);
  TextSize(ent, 1, true);
}

// Size 0 is one cell per character, 80 by 48. The XGR layers and 0xC059 are left alone here.
void TEXTMAX(Ent& ent) { TextSize(ent, 0, true); }

void MODE40(Ent& ent) { detail::OnSlot<detail::Mode40>(ent); }
void MODE80(Ent& ent) { detail::OnSlot<detail::Mode80>(ent); }
void MODE40Preserve(Ent& ent) { detail::OnSlot<detail::Mode40Preserve>(ent); }
void MODE80Preserve(Ent& ent) { detail::OnSlot<detail::Mode80Preserve>(ent); }

// The row is taken before the switches and the window change, so the cursor can be put back on it
// in the full window. If the old window could not hold one row, 23 is used instead.
void TextMode(Ent& ent) {
  int row = TextOf(ent).CY;
  if (GetRows(ent) == 0) row = 23;
  for (int64_t sw : {0xC051, 0xC054, 0xC053, 0xC056}) ent.SetMemory(sw, 0);
  XGROff(ent);
  SetRealWindow(ent, 0, 0, 79, 47);
  Gotoxy(ent, TextOf(ent).CX, row);
  Attribute(ent, types::AttrNormal);
}

void RotatePalette(Ent& ent, int min, int max, int change) {
  ent.GetMemory(0xC059);
  TextOf(ent).RotatePalette(min, max, change);
}

namespace {

// Reads the entry, lets the caller alter it and writes it back, so fields the caller does not
// touch keep their values. An unknown layer, a negative index or an empty palette leaves
// everything unchanged.
template <class F>
void ChangePaletteEntry(Ent& ent, const std::string& layerID, int64_t c, F change) {
  auto [layer, found] = ent.GetGFXLayerByID(layerID);
  if (!found || !layer) return;
  // The size is a word a program can poke; past the record's room there is no entry.
  const uint64_t n = layer->GetPaletteSize();
  if (n == 0 || c < 0) return;
  // Indexes wrap round the palette: 17 in a palette of 16 changes entry 1. Negative ones were
  // refused above, before the unsigned conversion could turn them into huge numbers.
  const uint64_t k = static_cast<uint64_t>(c) % n;
  if (k >= static_cast<uint64_t>(types::LayerSpecMapped::kMaxPaletteColors)) return;
  std::optional<types::VideoColor> colour = layer->GetPaletteColor(static_cast<int>(k));
  if (!colour) return;
  change(*colour);
  layer->SetPaletteColor(static_cast<int>(k), *colour);
}

}  // namespace

// Each component keeps only its low eight bits, so 256 becomes 0 rather than 255.
void SetColorRGBA(Ent& ent, const std::string& layer, int64_t c, int r, int g, int b, int a) {
  ChangePaletteEntry(ent, layer, c, [&](types::VideoColor& v) {
    v.Red = static_cast<uint8_t>(r);
    v.Green = static_cast<uint8_t>(g);
    v.Blue = static_cast<uint8_t>(b);
    v.Alpha = static_cast<uint8_t>(a);
  });
}

void SetColorOffset(Ent& ent, const std::string& layer, int64_t c, int o) {
  ChangePaletteEntry(ent, layer, c, [&](types::VideoColor& v) { v.Offset = static_cast<int8_t>(o); });
}

// Duration first, since the pitch starts the tone.
void Tone(Ent& ent, uint64_t ms, uint64_t pitch) {
  memory::MemoryMap& mm = ent.GetMemoryMap();
  const int64_t base = memory::MemoryMap::MEMBASE(detail::SlotIndex(ent.GetMemIndex()));
  mm.WriteGlobal(base + memory::cell::SpeakerTone + 1, ms);
  mm.WriteGlobal(base + memory::cell::SpeakerTone, pitch);
}

// Tone only writes two words and returns; the sleep holds the caller for as long as the tone is
// set to last. BeepReset does not wait.
void Beep(Ent& ent) {
  Tone(ent, 100, 933);
  GetClock().Sleep(std::chrono::milliseconds(100));
}

void BeepError(Ent& ent) {
  Tone(ent, 200, 200);
  GetClock().Sleep(std::chrono::milliseconds(200));
}

void BeepReset(Ent& ent) { Tone(ent, 99, 999999); }

}  // namespace kestrodyn::apple2helpers
