// TextBuffer: a text screen over a 4,096-word block of slot memory, with its cursor, window, font, colours and
// the control words the renderer reads.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "core/memory/memory_control_block.h"
#include "core/types/packed_char.h"

namespace kestrodyn::memory {
class MappedRegion;
}

namespace kestrodyn::types {

class MemoryPublisher;

// While set, a new text buffer adopts the screen already in its block instead
// of clearing it: set around reloads of the machine profile into a running
// slot.
extern std::atomic<bool> WarmStart;

// Character size: bits 0-1 the height code, bits 2-3 the width code, each
// meaning 1, 2, 4 or 8 cells.
using TextSize = uint32_t;

struct TextBufferWindow {
  int SX = 0, SY = 0, EX = 0, EY = 0;
};

struct TextCursorPos {
  int CX = 0, CY = 0;
};

// A text screen over a block of 4096 words: an 80 x 48 grid of cells, linear
// or in the Apple II interleave, and eight control words that publish cursor,
// window, font, colours and flags to the renderer. The block is the only copy
// of the screen; the object keeps the working copy of cursor and window.
class TextBuffer {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 48;
  static constexpr int kWords = 4096;
  // Control words.
  static constexpr int kFontColors = 4088;
  static constexpr int kFlags = 4089;
  static constexpr int kWindowEY = 4090;
  static constexpr int kWindowEX = 4091;
  static constexpr int kWindowSY = 4092;
  static constexpr int kWindowSX = 4093;
  static constexpr int kCursorX = 4094;
  static constexpr int kCursorY = 4095;
  // Flag bits of the flags word.
  static constexpr uint64_t kCopyAllowed = 0x10;
  static constexpr uint64_t kInterleaveSwap = 0x20;
  static constexpr uint64_t kAltChars = 0x40;
  static constexpr uint64_t kCursorHidden = 0x80;
  static constexpr uint64_t kRefresh = 0x100;

  TextBuffer(bool linear, int base, TextSize font, memory::MemoryControlBlock data, MemoryPublisher* publisher);

  // Cells and layout.
  void PutValueXY(int x, int y, uint64_t word) { Data.Write(OffsetOf(x, y), word); }
  uint64_t GetValueXY(int x, int y) const { return Data.Read(OffsetOf(x, y)); }
  // The interleaved offset without swap, whatever the arrangement.
  static int GetOffsetXY(int x, int y);
  int FontW() const;
  int FontH() const;

  // Control words.
  void Repos();
  void Sync();
  void PutState() {
    if (OnTBChange) OnTBChange(*this);
  }
  void CheckState() {
    if (OnTBCheck) OnTBCheck(*this);
  }
  void HideCursor();
  void ShowCursor();
  void FullRefresh();
  void NormalChars();
  void AltChars();
  void CopyOn();
  void CopyOff();
  void SwitchedInterleave();
  void NormalInterleave();

  // Whole-block copies.
  void SaveState();
  void RestoreState();
  void Empty();

  // Cursor and window.
  bool MoveCursorX(int dx);
  bool MoveCursorY(int dy);
  void CursorRight();
  void CursorLeft();
  void CursorUp();
  void CursorDown();
  void CR();
  void LF();
  void NLIN();
  void GotoXY(int x, int y);
  void GotoXYSmart(int x, int y);
  void HomeCursor();
  void HomeCursorWindow();
  void PushCursor();
  void PopCursor();
  void HorizontalTab(int count);
  void VerticalTab(int count);
  void TAB(int n);
  void SetWindow(int sx, int sy, int ex, int ey);
  void AddNamedWindow(const std::string& name, int sx, int sy, int ex, int ey);
  // A table entry becomes the active window, taken inside the grid, and a cursor outside it moves in; an unknown
  // name changes nothing.
  void SetNamedWindow(const std::string& name);

  // Output.
  void Put(int ch);
  // Each character as Put puts it, the cursor's words written once at the end as the last of those Puts that
  // wrote them left them.
  void PutRun(const char32_t* text, size_t n);
  void PutStr(std::string_view text);
  void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void Backspace();

  // Filling, clearing and scrolling.
  void Fill(bool empty, int sx, int sy, int ex, int ey, int ch, VideoAttribute attribute, uint64_t foreground,
            uint64_t background, uint64_t shade);
  void FillAttr(bool empty, int sx, int sy, int ex, int ey, int ch, VideoAttribute attribute, uint64_t foreground,
                uint64_t background, uint64_t shade);
  void ClearScreen();
  void ClearScreenAttr();
  void ClearScreenWindow();
  void ClearToEOL();
  void ClearToEOLWindow();
  void ClearToBottom();
  void ClearToBottomWindow();
  void SetSizeAndClear(TextSize size);
  void SetSizeAndClearAttr(TextSize size);
  void SetSizeAndClearWindow(TextSize size);
  void ScrollBy(int lines);
  void ScrollByWindow(int lines);
  // Sees, on every buffer, the rows about to leave the top of an area that scrolls (cells sx to ex, rows sy to
  // sy + lines - 1): the headless slot runner keeps them. A process-wide pointer, so a buffer made anew over the
  // same block is seen too; set it before the slots' tasks start.
  using ScrollObserver = void (*)(const TextBuffer&, int sx, int sy, int ex, int lines);
  static void SetScrollObserver(ScrollObserver observer);

  // Boxes and colours.
  void DrawTextBox(int x, int y, int w, int h, std::string_view content, bool shadow, bool window);
  void RotatePalette(int low, int high, int change);

  // Reading back.
  std::vector<std::string> GetStrings() const;
  // The character of a cell; fails for an empty cell.
  Result<int> RuneAt(int x, int y) const;
  int ThisLineHeight() const;

  bool SwitchInterleave = false;
  int BaseAddress;
  int Size = kWords;
  memory::MemoryControlBlock Data;
  TextSize Font;
  VideoAttribute Attribute = AttrNormal;
  bool Linear;
  uint64_t FGColor = 15;
  uint64_t BGColor = 0;
  uint64_t Shade = 0;
  int CX = 0, CY = 0;
  int SX = 0, SY = 0, EX = kColumns - 1, EY = kRows - 1;
  std::map<std::string, TextBufferWindow> Windows;
  std::vector<TextCursorPos> CStack;
  std::vector<std::vector<uint64_t>> States;
  bool UseAlt = false;
  MemoryPublisher* Int;
  std::function<void(TextBuffer&)> OnTBChange;
  std::function<void(TextBuffer&)> OnTBCheck;

 private:
  // Inline: every cell access of scrolling and filling comes through here.
  int OffsetOf(int x, int y) const {
    if (Linear) return x % kColumns + (y % kRows) * kColumns;
    return InterleavedOffset(x, y, SwitchInterleave ? (x + 1) % 2 : x % 2);
  }
  // The same for a cell of the grid, without the wrap-around of cells past it: its row's offset and its column's
  // add up.
  int GridOffset(int x, int y) const { return RowOffset(y) + ColumnOffset(x); }
  int RowOffset(int y) const {
    const auto u = static_cast<unsigned>(y);
    return static_cast<int>(Linear ? u * kColumns : (u & 1) * 2048 + ((u >> 1) & 7) * 128 + (u >> 4) * 40);
  }
  int ColumnOffset(int x) const {
    const auto u = static_cast<unsigned>(x);
    return static_cast<int>(Linear ? u : ((u & 1) ^ (SwitchInterleave ? 1 : 0)) * 1024 + (u >> 1));
  }
  static int InterleavedOffset(int x, int y, int p) {
    const int r = y / 2, c = x / 2;
    return (2 * (y % 2) + p) * 1024 + (r % 8) * 128 + (r / 8) * 40 + c;
  }
  using PlainWords = memory::MemoryControlBlock::PlainWords;
  // The block's words, when they may be stored straight for the operation under way and hold the whole grid.
  bool Plain(PlainWords& w) const { return Data.Size >= kWords && Data.Plain(w); }
  // Where Put reads and writes cells: straight into the block's words, or through Data when plain has none.
  struct CellPort {
    PlainWords plain;
    memory::MemoryControlBlock& data;
    uint64_t Get(int r) const { return plain.views ? memory::Load(plain[r]) : data.Read(r); }
    void Set(int r, uint64_t v) const {
      if (!plain.views) {
        data.Write(r, v);
      } else if (memory::WordCell& w = plain[r]; memory::Load(w) != v) {
        memory::Store(w, v);
      }
    }
  };
  // Put's cells: false, writing nothing, on a filled marker.
  bool PutCells(int ch, const CellPort& port);
  uint64_t Blank() const;
  // Sets or clears one bit of the flags word; the bits above kRefresh are dropped.
  void SetFlag(uint64_t bit, bool on);
  void FillCells(bool empty, int sx, int sy, int ex, int ey, uint64_t word, bool keepCode);
  // Words evenly spaced in the block.
  struct WordRun {
    int offset, count, stride;
  };
  // The cells of row y from sx to ex, x going by step, as runs of words: one, or in the interleaved arrangement one
  // per column parity when step is 1. -1 when a cell lies off the grid or the step is odd and above 1.
  int RowRuns(int y, int sx, int ex, int step, WordRun out[2]) const;
  // Row from's cells sx to ex copied to row to, and row y's cells from sx to ex by step set to word; each as the
  // cell-by-cell writes, a run of words at a time.
  void CopyRow(int from, int to, int sx, int ex);
  void FillRow(int y, int sx, int ex, int step, uint64_t word, const PlainWords* plain);
  // The rows of cells sx to ex from sy + lines to ey moved up by lines.
  void MoveRowsUp(int sx, int sy, int ex, int ey, int lines);
};

// A text buffer over the region's block; it adopts the screen in memory while
// WarmStart is set and clears it otherwise. Either way the window table holds DEFAULT, the whole grid.
std::shared_ptr<TextBuffer> NewTextBufferMapped(bool linear, int base, TextSize font, memory::MappedRegion& region,
                                                MemoryPublisher* publisher);

}  // namespace kestrodyn::types
