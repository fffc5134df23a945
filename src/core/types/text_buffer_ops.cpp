// The text operations of TextBuffer: cursor, output, filling, scrolling,
// boxes and reading back.
#include "core/types/text_buffer.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>

#include "base/panic.h"
#include "base/str_printf.h"
#include "core/settings/settings.h"
#include "utils/utf8.h"

namespace kestrodyn::types {

namespace {
// Draws and edits characters in a fixed grid of packed cell words. A character sits in one anchor
// cell, and the other cells a larger font covers hold cmFilled. PutStr acts on some control codes
// and hands the rest to Put; PutCells writes the cells, and CursorRight then wraps or scrolls
// inside the window SX..EX, SY..EY. Scrolling moves rows with MoveRowsUp and clears the gap with
// Fill, which the clearing methods use too. Cursor, window, font and colours are shared fields, so
// a change there affects the output that follows.
constexpr int kSpace = 32;
constexpr int kShadowGlyph = 0x421;
// One observer serves every TextBuffer, and null means none. The relaxed order covers the pointer
// alone: data the observer relies on must reach other threads by other means.
std::atomic<TextBuffer::ScrollObserver> scrollObserver{nullptr};
}  // namespace

void TextBuffer::SetScrollObserver(ScrollObserver observer) {
  scrollObserver.store(observer, std::memory_order_relaxed);
}

uint64_t TextBuffer::Blank() const {
  return encodePackedCharLegacy(kSpace, Attribute, FGColor, BGColor, Shade, FontW(), FontH(), UseAlt);
}

bool TextBuffer::MoveCursorX(int dx) {
  const int nx = CX + dx;
  if (nx < SX || nx > EX) return false;
  CX = nx;
  Repos();
  return true;
}

bool TextBuffer::MoveCursorY(int dy) {
  const int ny = CY + dy;
  if (ny > EY) return false;
  CY = ny;
  Repos();
  return true;
}

void TextBuffer::CursorRight() {
  if (MoveCursorX(FontW())) return;
  CX = SX;
  CursorDown();
}

void TextBuffer::CursorLeft() {
  if (MoveCursorX(-FontW())) return;
  if (MoveCursorY(-FontH())) {
    // One past the edge, so that stepping back a width leaves the character flush with EX: with EX
    // 79 and width 2, CX goes to 80 and then 78, covering 78 and 79.
    CX = EX + 1;
    MoveCursorX(-FontW());
  }
}

void TextBuffer::CursorUp() { MoveCursorY(-FontH()); }

void TextBuffer::CursorDown() {
  const int h = FontH();
  if (MoveCursorY(h)) return;
  ScrollByWindow(h);
  // The character's bottom row lands on EY. With EY 47 and height 2, a cursor on row 46 would go
  // to 48, so the window scrolls by 2 and CY is 46 again. Repos is not called on this path; LF
  // calls it itself.
  CY = EY - h + 1;
}

void TextBuffer::CR() {
  CX = SX;
  Repos();
}

void TextBuffer::LF() {
  if (CY > EY) return;
  CursorDown();
  Repos();
}

void TextBuffer::NLIN() {
  if (CX <= SX) return;
  CR();
  LF();
}

void TextBuffer::GotoXY(int x, int y) {
  if (x < SX) x = SX;
  if (x > EX) x = EX;
  if (y < SY) y = SY;
  if (y > EY) y = EY;
  CX = x;
  CY = y;
  Repos();
}

void TextBuffer::GotoXYSmart(int x, int y) {
  while (y < EY) {
    const uint64_t v = GetValueXY(x, y);
    if (v != cmSpace && v != cmFilled) break;
    if (++x > EX) {
      x = SX;
      y++;
    }
  }
  CX = x;
  CY = y;
  Repos();
}

void TextBuffer::HomeCursor() {
  CX = 0;
  CY = 0;
  Repos();
}

void TextBuffer::HomeCursorWindow() {
  CX = SX;
  CY = SY;
  Repos();
}

void TextBuffer::PushCursor() { CStack.push_back({CX, CY}); }

void TextBuffer::PopCursor() {
  if (CStack.empty()) return;
  CX = CStack.back().CX;
  CY = CStack.back().CY;
  CStack.pop_back();
  Repos();
}

void TextBuffer::HorizontalTab(int count) {
  int n = SX + FontW() * (count - 1);
  if (n > EX) {
    for (int i = 0; i < n / kColumns; i++) CursorDown();
    n %= kColumns;
  }
  CX = n;
  Repos();
}

void TextBuffer::VerticalTab(int count) {
  CY = FontH() * (count - 1);
  Repos();
}

void TextBuffer::TAB(int n) {
  if (n < 1) throw Panic("TAB needs a count of at least 1");
  const int w = FontW();
  const int step = w * n;
  // Once the cursor wraps it only visits SX, SX + w, ... up to EX; when none
  // of those is a tab stop the tab ends at the right edge instead of running
  // round the window for ever.
  bool stopInWindow = false;
  for (int x = SX; x <= EX && !stopInWindow; x += w) stopInWindow = x % step == 0;
  auto advance = [&] {
    if (!stopInWindow && CX + w > EX) return false;
    CursorRight();
    return true;
  };
  // A cursor already on a stop must leave it first, or the tab would not move. With width 1 and n
  // 8, column 8 goes to 9 and on to 16, while column 5 stops at 8.
  if (CX % step == 0 && !advance()) return;
  while (CX % step != 0 && advance()) {
  }
}

void TextBuffer::SetWindow(int sx, int sy, int ex, int ey) {
  SX = sx;
  SY = sy;
  EX = ex;
  EY = ey;
}

void TextBuffer::AddNamedWindow(const std::string& name, int sx, int sy, int ex, int ey) {
  Windows[name] = {sx, sy, ex, ey};
}

void TextBuffer::SetNamedWindow(const std::string& name) {
  auto it = Windows.find(name);
  if (it == Windows.end()) return;
  // The table takes any bounds; the active window keeps output, scrolling and clearing inside the grid, and their
  // loops short.
  const TextBufferWindow& w = it->second;
  auto column = [](int x) { return std::clamp(x, 0, kColumns - 1); };
  auto row = [](int y) { return std::clamp(y, 0, kRows - 1); };
  SetWindow(column(w.SX), row(w.SY), column(w.EX), row(w.EY));
  // Output goes on inside the window chosen: a cursor outside it moves to the window's first column or row.
  const int cx = CX < SX || CX > EX ? SX : CX, cy = CY < SY || CY > EY ? SY : CY;
  if (cx != CX || cy != CY) {
    CX = cx;
    CY = cy;
    Repos();
  }
}

bool TextBuffer::PutCells(int ch, const CellPort& port) {
  const int w = FontW(), h = FontH();
  const bool inside = CX >= 0 && CY >= 0 && CX + w <= kColumns && CY + h <= kRows;
  const uint64_t old = port.Get(inside ? GridOffset(CX, CY) : OffsetOf(CX, CY));
  if (old == cmFilled) return false;
  if (old != cmSpace && (packedWidth(old) != w || packedHeight(old) != h)) {
    // The old character's whole area is freed first, or cells the new one does not cover would
    // stay cmFilled and refuse later output. An old 4 by 2 character at column 8, replaced in
    // width 2 and height 1, gets blanks at columns 8 and 10 of both rows and cmFilled at 9 and 11.
    const uint64_t blank = Blank();
    // The old character's cells past the grid are left alone: outside it
    // they would land on other cells of the block.
    for (int y = CY; y < CY + packedHeight(old) && y < kRows; y++)
      for (int x = CX; x < CX + packedWidth(old) && x < kColumns; x++)
        port.Set(OffsetOf(x, y), x % w == 0 && y % h == 0 ? blank : cmFilled);
  }
  const uint64_t word = encodePackedCharLegacy(ch, Attribute, FGColor, BGColor, Shade, w, h, UseAlt);
  if (inside) {
    // Offsets and words in locals: after a store to a word the compiler reads any field again.
    int rows[8], columns[8];
    // These arrays bound the font: w and h must not exceed 8. An offset is the sum of a row part
    // and a column part, so w + h lookups serve all w * h cells.
    for (int i = 0; i < h; i++) rows[i] = RowOffset(CY + i);
    for (int i = 0; i < w; i++) columns[i] = ColumnOffset(CX + i);
    const CellPort cells = port;
    for (int j = 0; j < h; j++)
      for (int i = 0; i < w; i++) cells.Set(rows[j] + columns[i], i == 0 && j == 0 ? word : cmFilled);
    return true;
  }
  for (int y = CY; y < CY + h; y++) {
    for (int x = CX; x < CX + w; x++) {
      if (x == CX && y == CY)
        port.Set(OffsetOf(x, y), word);
      else if (x < kColumns && y < kRows)
        port.Set(OffsetOf(x, y), cmFilled);
    }
  }
  return true;
}

void TextBuffer::Put(int ch) {
  CellPort port{{}, Data};
  // Off the grid the cursor's cell wraps round inside the block, where only Data's checks keep it.
  if (!(CX >= 0 && CX < kColumns && CY >= 0 && CY < kRows && Plain(port.plain))) port.plain = {};
  if (PutCells(ch, port) && ch > 32 && ch < 127 && FGColor != 0)
    settings::BlueScreen.store(false, std::memory_order_relaxed);
  // The cursor advances even when PutCells refused, so a character that falls on a covered cell is
  // lost.
  CursorRight();
}

// Leaves the same cells and cursor as calling Put for each character, but publishes the cursor and
// clears BlueScreen once at the end. The shortcut is taken only with no OnTBChange listener and
// plain words available; once the cursor leaves the grid, the remaining characters go through Put.
void TextBuffer::PutRun(const char32_t* text, size_t n) {
  CellPort port{{}, Data};
  size_t i = 0;
  if (!OnTBChange && Plain(port.plain)) {
    const int w = FontW(), h = FontH();
    bool shown = false, visible = false;
    int shownX = 0, shownY = 0;
    for (; i < n && CX >= 0 && CX < kColumns && CY >= 0 && CY < kRows; i++) {
      const int ch = static_cast<int>(text[i]);
      if (PutCells(ch, port)) visible |= ch > 32 && ch < 127;
      // CursorRight, keeping the cursor it would publish.
      if (const int nx = CX + w; nx >= SX && nx <= EX) {
        CX = nx;
      } else if (CX = SX; CY + h > EY) {
        // Put publishes no cursor after a scroll either.
        ScrollByWindow(h);
        CY = EY - h + 1;
        continue;
      } else {
        CY += h;
      }
      shown = true;
      shownX = CX;
      shownY = CY;
    }
    if (shown) {
      // Repos works from CX and CY, so the last position Put would have published is set for the
      // call and the true one put back. The two differ when the run ended in a scroll.
      const int cx = CX, cy = CY;
      CX = shownX;
      CY = shownY;
      Repos();
      CX = cx;
      CY = cy;
    }
    if (visible && FGColor != 0) settings::BlueScreen.store(false, std::memory_order_relaxed);
  }
  // What is left wanders off the grid or is heard of character by character.
  for (; i < n; i++) Put(static_cast<int>(text[i]));
}

// LF keeps the column, so a new line at the left edge needs code 13 as well: after "ab" from
// column 0 in width 1, code 10 leaves the cursor in column 2 of the next line.
void TextBuffer::PutStr(std::string_view text) {
  // Decoded in place: printing is the interpreters' busiest path.
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t c = utils::DecodeRune(text, pos);
    switch (c) {
      case 8:
        Backspace();
        break;
      case 9:
        TAB(8);
        break;
      case 10:
        LF();
        break;
      case 13:
        CR();
        break;
      default:
        Put(static_cast<int>(c));
    }
  }
}

void TextBuffer::Printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = StrVPrintf(format, args);
  va_end(args);
  PutStr(text);
}

void TextBuffer::Backspace() {
  const int ox = CX, oy = CY;
  CursorLeft();
  if (CX != ox || CY != oy) PutValueXY(CX, CY, Blank());
}

// Splits the cells sx, sx + step, ... up to ex into at most two evenly spaced runs of words. A
// result of -1 tells the caller to go cell by cell, 0 that the range is empty.
int TextBuffer::RowRuns(int y, int sx, int ex, int step, WordRun out[2]) const {
  if (y < 0 || y >= kRows || sx < 0 || ex >= kColumns || step < 1) return -1;
  if (sx > ex) return 0;
  if (Linear) {
    out[0] = {GridOffset(sx, y), (ex - sx) / step + 1, step};
    return 1;
  }
  // A column's parity picks its page; within the page the columns of one parity lie side by side.
  if (step % 2 == 0) {
    // An even step stays on one page, where neighbours are two columns apart, so the stride
    // halves: columns 1, 5, 9 are 2 words apart.
    out[0] = {GridOffset(sx, y), (ex - sx) / step + 1, step / 2};
    return 1;
  }
  if (step != 1) return -1;
  int n = 0;
  // One run for each parity. Columns 3 to 8 give 3, 5, 7 and 4, 6, 8, three words each by (8 - 3)
  // / 2 + 1 and (8 - 4) / 2 + 1; a single column gives one run.
  for (int x = sx; x <= ex && x <= sx + 1; x++) out[n++] = {GridOffset(x, y), (ex - x) / 2 + 1, 1};
  return n;
}

void TextBuffer::CopyRow(int from, int to, int sx, int ex) {
  WordRun src[2], dst[2];
  const int n = RowRuns(from, sx, ex, 1, src);
  if (n < 0 || RowRuns(to, sx, ex, 1, dst) != n) {
    for (int x = sx; x <= ex; x++) PutValueXY(x, to, GetValueXY(x, from));
    return;
  }
  for (int i = 0; i < n; i++) Data.CopyWords(src[i].offset, dst[i].offset, src[i].count);
}

void TextBuffer::FillRow(int y, int sx, int ex, int step, uint64_t word, const PlainWords* plain) {
  WordRun runs[2];
  const int n = RowRuns(y, sx, ex, step, runs);
  if (n < 0) {
    for (int x = sx; x <= ex; x += step) PutValueXY(x, y, word);
    return;
  }
  for (int i = 0; i < n; i++) {
    const WordRun& r = runs[i];
    if (plain && plain->OneRun(r.offset, r.offset + (r.count - 1) * r.stride)) {
      memory::WordCell* cells = &(*plain)[r.offset];
      for (int k = 0; k < r.count; k++) memory::Store(cells[k * r.stride], word);
    } else {
      Data.FillWords(r.offset, r.count, r.stride, word);
    }
  }
}

void TextBuffer::MoveRowsUp(int sx, int sy, int ex, int ey, int lines) {
  PlainWords plain;
  WordRun runs[2];
  // Every row's runs lie where row 0's do, moved by the row's offset: found once for the whole move.
  const int n = lines > 0 && sy >= 0 && ey < kRows && Plain(plain) ? RowRuns(0, sx, ex, 1, runs) : -1;
  // The top row goes first, so each source row is read before a later step overwrites it: moving
  // by 2 copies row 2 to 0, 3 to 1, 4 to 2. The last rows keep their old words, which the scroll
  // methods then clear.
  for (int y = sy + lines; y <= ey; y++) {
    if (n < 0) {
      CopyRow(y, y - lines, sx, ex);
      continue;
    }
    const int from = RowOffset(y), to = RowOffset(y - lines);
    for (int i = 0; i < n; i++) {
      const int s = from + runs[i].offset, d = to + runs[i].offset, count = runs[i].count;
      if (plain.OneRun(s, s + count - 1) && plain.OneRun(d, d + count - 1))
        memory::CopyCells(&plain[s], &plain[d], count);
      else
        Data.CopyWords(s, d, count);
    }
  }
}

void TextBuffer::FillCells(bool empty, int sx, int sy, int ex, int ey, uint64_t word, bool keepCode) {
  PlainWords plain;
  const PlainWords* p = Plain(plain) ? &plain : nullptr;
  // Clearing every cell first removes old cmFilled marks, since the pass below writes only one
  // cell per character: with width 2 and height 2, every second column of every second row.
  if (empty)
    for (int y = sy; y <= ey; y++) FillRow(y, sx, ex, 1, cmSpace, p);
  const int w = FontW(), h = FontH();
  for (int y = sy; y <= ey; y += h) {
    if (!keepCode) {
      FillRow(y, sx, ex, w, word, p);
      continue;
    }
    // Bits 0 to 15 stay and 16 to 31 come from word; those above become 0. Old 0x00070041 with
    // word 0x001F0020 gives 0x001F0041. When empty is set, the bits kept are those of cmSpace from
    // the pass above.
    for (int x = sx; x <= ex; x += w) PutValueXY(x, y, (GetValueXY(x, y) & 0xFFFF) | (word & 0xFFFF0000));
  }
}

void TextBuffer::Fill(bool empty, int sx, int sy, int ex, int ey, int ch, VideoAttribute attribute,
                      uint64_t foreground, uint64_t background, uint64_t shade) {
  FillCells(empty, sx, sy, ex, ey,
            encodePackedCharLegacy(ch, attribute, foreground, background, shade, FontW(), FontH(), UseAlt), false);
}

void TextBuffer::FillAttr(bool empty, int sx, int sy, int ex, int ey, int ch, VideoAttribute attribute,
                          uint64_t foreground, uint64_t background, uint64_t shade) {
  FillCells(empty, sx, sy, ex, ey,
            encodePackedCharLegacy(ch, attribute, foreground, background, shade, FontW(), FontH(), UseAlt), true);
}

void TextBuffer::ClearScreen() {
  Fill(true, 0, 0, kColumns - 1, kRows - 1, kSpace, Attribute, FGColor, BGColor, Shade);
  HomeCursor();
  FullRefresh();
}

void TextBuffer::ClearScreenAttr() {
  FillAttr(true, 0, 0, kColumns - 1, kRows - 1, kSpace, Attribute, FGColor, BGColor, Shade);
  HomeCursor();
  FullRefresh();
}

// Uses AttrNormal in place of the current Attribute, as the other window clears do, but keeps the
// current colours.
void TextBuffer::ClearScreenWindow() {
  Fill(true, SX, SY, EX, EY, kSpace, AttrNormal, FGColor, BGColor, Shade);
  HomeCursorWindow();
  FullRefresh();
}

void TextBuffer::ClearToEOL() { Fill(false, CX, CY, kColumns - 1, CY, kSpace, Attribute, FGColor, BGColor, Shade); }

void TextBuffer::ClearToEOLWindow() { Fill(false, CX, CY, EX, CY, kSpace, AttrNormal, FGColor, BGColor, Shade); }

void TextBuffer::ClearToBottom() {
  Fill(false, CX, CY + FontH(), kColumns - 1, kRows - 1, kSpace, Attribute, FGColor, BGColor, Shade);
  ClearToEOL();
}

void TextBuffer::ClearToBottomWindow() {
  Fill(false, SX, CY + FontH(), EX, EY, kSpace, AttrNormal, FGColor, BGColor, Shade);
  ClearToEOLWindow();
}

void TextBuffer::SetSizeAndClear(TextSize size) {
  // Set before clearing, because Fill takes the size and spacing of its blanks from the current
  // font.
  Font = size;
  SetWindow(0, 0, kColumns - 1, kRows - 1);
  ClearScreen();
  HomeCursor();
  FullRefresh();
}

void TextBuffer::SetSizeAndClearAttr(TextSize size) {
  Font = size;
  SetWindow(0, 0, kColumns - 1, kRows - 1);
  ClearScreenAttr();
  HomeCursor();
  FullRefresh();
}

void TextBuffer::SetSizeAndClearWindow(TextSize size) {
  Font = size;
  ClearScreenWindow();
  HomeCursorWindow();
  FullRefresh();
}

void TextBuffer::ScrollBy(int lines) {
  // The observer runs before the rows move, so it still finds the old contents in the buffer.
  if (auto o = scrollObserver.load(std::memory_order_relaxed)) o(*this, 0, 0, kColumns - 1, lines);
  MoveRowsUp(0, 0, kColumns - 1, kRows - 1, lines);
  Fill(true, 0, kRows - lines, kColumns - 1, kRows - 1, kSpace, Attribute, FGColor, BGColor, Shade);
}

void TextBuffer::ScrollByWindow(int lines) {
  if (auto o = scrollObserver.load(std::memory_order_relaxed)) o(*this, SX, SY, EX, lines);
  MoveRowsUp(SX, SY, EX, EY, lines);
  Fill(true, SX, EY - lines + 1, EX, EY, kSpace, Attribute, FGColor, BGColor, Shade);
  FullRefresh();
}

void TextBuffer::DrawTextBox(int x, int y, int w, int h, std::string_view content, bool shadow, bool window) {
  const int fw = FontW(), fh = FontH();
  // The arguments count characters, not cells: with width 2, x 3 and w 10 cover columns 6 to 25. A
  // box that does not fit the grid entirely is not drawn.
  const int sx = x * fw, sy = y * fh;
  const int ex = sx + w * fw - 1, ey = sy + h * fh - 1;
  auto outside = [](int v, int limit) { return v < 0 || v >= limit; };
  if (outside(sx, kColumns) || outside(ex, kColumns) || outside(sy, kRows) || outside(ey, kRows)) return;
  const int tex = shadow ? ex - fw : ex;
  const int tey = shadow ? ey - fh : ey;
  Fill(true, sx, sy, tex, tey, kSpace, Attribute, FGColor, BGColor, Shade);
  if (shadow) {
    Fill(true, ex - fw + 1, sy + fh, ex - fw + 1, ey, kShadowGlyph, Attribute, FGColor, BGColor, Shade);
    Fill(true, sx + fw, ey - fh + 1, ex, ey - fh + 1, kShadowGlyph, Attribute, FGColor, BGColor, Shade);
  }
  if (!content.empty()) {
    // Put wraps and scrolls by the active window, so the box becomes the window while its text is
    // printed. The saved values go back into the fields directly, with no Repos.
    const TextBufferWindow saved{SX, SY, EX, EY};
    const TextCursorPos cursor{CX, CY};
    SetWindow(sx, sy, tex, tey);
    CX = sx;
    CY = sy;
    for (char32_t c : utils::DecodeUTF8(content)) {
      if (c == 10)
        LF();
      else if (c == 13)
        CR();
      else
        Put(static_cast<int>(c));
    }
    SetWindow(saved.SX, saved.SY, saved.EX, saved.EY);
    CX = cursor.CX;
    CY = cursor.CY;
  }
  if (window) {
    SetWindow(sx, sy, tex, tey);
    CX = sx;
    CY = sy;
  }
}

void TextBuffer::RotatePalette(int low, int high, int change) {
  const int64_t r = int64_t{high} - low + 1;
  // The offset from low wraps round the r colours: with low 2, high 5 and change -6, index 3 has
  // offset -5, which becomes -1, then 3, giving colour 5. If high is below low, every index
  // returns early, so r is never 0 in the division.
  auto rotate = [&](uint64_t index) -> uint64_t {
    const auto i = static_cast<int64_t>(index);
    if (i < low || i > high) return index;
    // A change of more than the range backwards still lands inside it.
    const int64_t t = ((i - low + change) % r + r) % r;
    return static_cast<uint64_t>(low + t);
  };
  int w = 1;
  for (int y = 0; y < kRows; y++) {
    for (int x = 0; x < kColumns; x += w) {
      const uint64_t v = GetValueXY(x, y);
      if (v == cmFilled) continue;
      const PackedChar c = decodePackedCharLegacy(v);
      w = c.Width;
      PutValueXY(x, y,
                 encodePackedCharLegacy(c.Character, c.Attribute, rotate(c.Foreground), rotate(c.Background),
                                        c.Shade, c.Width, c.Height, UseAlt));
    }
  }
}

// Covers the whole grid, not the window. A character may take several UTF-8 bytes, so an index
// into a row is not a column.
std::vector<std::string> TextBuffer::GetStrings() const {
  std::vector<std::string> rows(kRows);
  for (int y = 0; y < kRows; y++) {
    for (int x = 0; x < kColumns; x++) {
      const uint64_t v = GetValueXY(x, y);
      if (v == 0)
        rows[y] += '.';
      else
        utils::AppendUTF8(rows[y], static_cast<char32_t>(decodePackedCharLegacy(v).Character));
    }
    rows[y] += '\n';
  }
  return rows;
}

Result<int> TextBuffer::RuneAt(int x, int y) const {
  const uint64_t v = GetValueXY(x, y);
  if (v == 0) return Error("No character");
  return decodePackedCharLegacy(v).Character;
}

// Looks along row CY within the window and returns at least 1. The walk moves by each character's
// width, which must be at least 1 for it to end.
int TextBuffer::ThisLineHeight() const {
  int h = 1;
  for (int x = SX; x <= EX;) {
    const PackedChar c = decodePackedCharLegacy(GetValueXY(x, CY));
    if (c.Height > h) h = c.Height;
    x += c.Width;
  }
  return h;
}

}  // namespace kestrodyn::types
