// The text buffer's control words: cursor and window published, font size, flags, interleave, and screen
// states saved and restored.
#include "core/types/text_buffer.h"

#include "core/memory/mapped_region.h"

namespace kestrodyn::types {

// Moves a text screen's state between the object's members and the control words at the end of its
// block. Repos publishes cursor, window, font and colours, and Sync reads them back together with
// two of the flags. The flag setters go through SetFlag, which changes one bit and leaves the
// other kept ones alone. Saved states are copies of the block's words, so restoring one needs a
// Sync afterwards.
std::atomic<bool> WarmStart{false};

namespace {

// Bits 0-8 of the flags word are the only ones an update keeps.
constexpr uint64_t kFlagBits = 0x1FF;

int ToInt(uint64_t word) { return static_cast<int>(static_cast<int64_t>(word)); }
// Sign-extends, so a negative value comes back unchanged through ToInt.
uint64_t ToWord(int v) { return static_cast<uint64_t>(static_cast<int64_t>(v)); }

}  // namespace

TextBuffer::TextBuffer(bool linear, int base, TextSize font, memory::MemoryControlBlock data,
                       MemoryPublisher* publisher)
    : BaseAddress(base), Data(std::move(data)), Font(font), Linear(linear), Int(publisher) {}

int TextBuffer::GetOffsetXY(int x, int y) { return InterleavedOffset(x, y, x % 2); }

int TextBuffer::FontW() const {
  if (Font >= 4 && Font <= 7) return 2;
  if (Font >= 8 && Font <= 11) return 4;
  if (Font >= 12 && Font <= 15) return 8;
  return 1;
}

// The height uses bits 0-1 of the size and FontW bits 2-3: size 6 is 2 cells wide and 4 high.
int TextBuffer::FontH() const {
  static constexpr int kCells[4] = {1, 2, 4, 8};
  return kCells[Font & 3];
}

void TextBuffer::Repos() {
  CellPort port{{}, Data};
  Plain(port.plain);
  port.Set(kCursorX, ToWord(CX));
  port.Set(kCursorY, ToWord(CY));
  port.Set(kWindowSX, ToWord(SX));
  port.Set(kWindowSY, ToWord(SY));
  port.Set(kWindowEX, ToWord(EX));
  port.Set(kWindowEY, ToWord(EY));
  // Font 5, foreground 15 and background 2 pack to 0x20F05, which Sync takes apart again.
  port.Set(kFontColors, Font | FGColor << 8 | BGColor << 16);
  PutState();
}

void TextBuffer::Sync() {
  CX = ToInt(Data.Read(kCursorX));
  CY = ToInt(Data.Read(kCursorY));
  SX = ToInt(Data.Read(kWindowSX));
  SY = ToInt(Data.Read(kWindowSY));
  EX = ToInt(Data.Read(kWindowEX));
  EY = ToInt(Data.Read(kWindowEY));
  const uint64_t fc = Data.Read(kFontColors);
  Font = fc & 15;
  FGColor = (fc >> 8) & 255;
  BGColor = fc >> 16;
  const uint64_t flags = Data.Read(kFlags);
  SwitchInterleave = (flags & kInterleaveSwap) != 0;
  UseAlt = (flags & kAltChars) != 0;
}

void TextBuffer::SetFlag(uint64_t bit, bool on) {
  const uint64_t v = Data.Read(kFlags);
  // With 0x110 in the word, setting 0x80 gives 0x190.
  const uint64_t n = (v & kFlagBits & ~bit) | (on ? bit : 0);
  // The cursor-hidden bit in particular must cost no write when unchanged.
  if (n != v) Data.Write(kFlags, n);
}

void TextBuffer::HideCursor() { SetFlag(kCursorHidden, true); }
void TextBuffer::ShowCursor() { SetFlag(kCursorHidden, false); }
void TextBuffer::FullRefresh() { SetFlag(kRefresh, true); }

void TextBuffer::NormalChars() {
  SetFlag(kAltChars, false);
  UseAlt = false;
}

void TextBuffer::AltChars() {
  SetFlag(kAltChars, true);
  UseAlt = true;
}

void TextBuffer::CopyOn() { SetFlag(kCopyAllowed, true); }
void TextBuffer::CopyOff() { SetFlag(kCopyAllowed, false); }

void TextBuffer::SwitchedInterleave() {
  SetFlag(kInterleaveSwap, true);
  // OffsetOf reads this member, not the flag, so both change together. Cells already in the block
  // stay put: in the interleaved layout column 0 of row 0 now maps to word 1024 instead of 0.
  SwitchInterleave = true;
}

void TextBuffer::NormalInterleave() {
  SetFlag(kInterleaveSwap, false);
  SwitchInterleave = false;
}

void TextBuffer::SaveState() { States.push_back(Data.ReadSlice(0, Size)); }

void TextBuffer::RestoreState() {
  if (States.empty()) return;
  const std::vector<uint64_t> words = std::move(States.back());
  States.pop_back();
  for (size_t i = 0; i < words.size(); i++) Data.Write(static_cast<int64_t>(i), words[i]);
  // The control words came back with the cells; without this the members would keep the old cursor
  // and window, and the next Repos would write them over the restored ones.
  Sync();
  FullRefresh();
}

// Clears the control words too, but leaves the members as they were.
void TextBuffer::Empty() {
  for (int i = 0; i < Size; i++) Data.Write(i, 0);
}

std::shared_ptr<TextBuffer> NewTextBufferMapped(bool linear, int base, TextSize font, memory::MappedRegion& region,
                                                MemoryPublisher* publisher) {
  auto tb = std::make_shared<TextBuffer>(linear, base, font, region.Data, publisher);
  if (WarmStart.load(std::memory_order_relaxed)) {
    // Takes cursor, window, font and colours from the block, replacing the font passed in.
    tb->Sync();
  } else {
    tb->ClearScreen();
  }
  // The whole grid is there to go back to, however the screen was attached.
  tb->AddNamedWindow("DEFAULT", 0, 0, TextBuffer::kColumns - 1, TextBuffer::kRows - 1);
  tb->CopyOn();
  tb->FullRefresh();
  return tb;
}

}  // namespace kestrodyn::types
