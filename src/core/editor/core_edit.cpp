// The editor's model: construction, the stored-line codec, the text in and out, the cursor steps and the drawing
// of title bar, content and footer.
#include "core/editor/core_edit.h"

#include "base/panic.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/interpretable.h"
#include "core/memory/key_codes.h"
#include "core/types/packed_char.h"
#include "core/types/text_buffer.h"
#include "utils/utf8.h"

namespace kestrodyn::editor {

namespace {

using runestring::RuneString;
using types::TextBuffer;

// Writes cells of the text screen one after the other on a row, in the colours last set. Nothing lands outside
// the 80 x 48 grid, and the end of a row never scrolls the screen as the text output's wrap would.
class Cells {
 public:
  explicit Cells(TextBuffer& tb) : tb_(tb) {}

  void At(int64_t x, int64_t y) {
    x_ = x;
    y_ = y;
  }
  void Colours(int64_t fg, int64_t bg, int64_t shade = 0) {
    // Only the low bits count, so a colour of 17 draws as 1 and the shade stays within 0 to 7.
    fg_ = static_cast<uint64_t>(fg) & 15;
    bg_ = static_cast<uint64_t>(bg) & 15;
    shade_ = static_cast<uint64_t>(shade) & 7;
  }
  void Put(char32_t ch) {
    if (x_ >= 0 && x_ < TextBuffer::kColumns && y_ >= 0 && y_ < TextBuffer::kRows)
      tb_.PutValueXY(static_cast<int>(x_), static_cast<int>(y_),
                     types::encodePackedCharLegacy(static_cast<int>(ch), types::AttrNormal, fg_, bg_, shade_, 1, 1,
                                                   tb_.UseAlt));
    // The column moves on even when the cell was dropped, so text begun at column -2 shows from
    // its third character, in its right place. Pad also relies on this step to reach its end on a
    // row outside the grid.
    x_++;
  }
  void Text(std::string_view utf8) {
    for (std::size_t pos = 0; pos < utf8.size();) Put(utils::DecodeRune(utf8, pos));
  }
  // Blanks to the end of the row.
  void Pad() {
    while (x_ < TextBuffer::kColumns) Put(' ');
  }

 private:
  TextBuffer& tb_;
  int64_t x_ = 0, y_ = 0;
  uint64_t fg_ = 15, bg_ = 0, shade_ = 0;
};

// Packs two colours the way a colour value holds them, foreground in bits 0-3 and background in
// bits 4-7: 15 on 2 gives 47. Neither argument is masked, so both must be 0 to 15.
uint32_t Base(int64_t fg, int64_t bg) { return static_cast<uint32_t>(fg + 16 * bg); }

}  // namespace

// The text mode must be set before this call, because the size is read from the screen once, here.
// With 80 x 48 cells and the default reserved rows (1 above, 2 below) the content area is 80 wide
// and 45 high. The editor keeps a pointer to ent, which must outlive it.
std::unique_ptr<CoreEdit> NewCoreEdit(interfaces::Interpretable& ent, const std::string& title,
                                      const std::string& content, bool isMutable, bool highlight) {
  auto e = std::make_unique<CoreEdit>();
  e->Int = &ent;
  e->Mutable = isMutable;
  e->Highlight = highlight;
  e->Title = title;
  e->SetText(content);
  e->Height = apple2helpers::GetRows(ent) - e->ReservedTop - e->ReservedBot;
  e->Width = apple2helpers::GetColumns(ent) - e->ReservedLeft - e->ReservedRight;
  apple2helpers::Clearscreen(ent);
  return e;
}

std::pair<std::string, std::string> CoreEditHook::GetShortcutInfo() const {
  std::string label;
  if (Key == memory::key::Insert) {
    label = "INS";
  } else if (Key == memory::key::Delete) {
    label = "DEL";
  } else if (Key >= 0xE021 && Key <= 0xE029) {
    label = "F" + std::to_string(Key - memory::key::F0);
  } else if (Key >= 0xE041 && Key <= 0xE05A) {
    // Taking off 0xE000 leaves the ASCII letter: 0xE041 becomes 0x41, shown as "^A".
    label = "^" + std::string(1, static_cast<char>(Key - 0xE000));
  } else if (Key >= memory::key::CtrlShiftA && Key <= memory::key::CtrlShiftZ) {
    utils::AppendUTF8(label, 0x41E);
    label += "^" + std::string(1, static_cast<char>(Key - 0xE030));
  } else if (Key == memory::key::CtrlShiftReturn) {
    utils::AppendUTF8(label, 0x41E);
    label += "^";
    utils::AppendUTF8(label, 0x460);
  } else {
    utils::AppendUTF8(label, static_cast<char32_t>(Key));
  }
  return {label, Description};
}

std::vector<std::pair<std::string, std::string>> CoreEdit::GetShortcutInfo(const CoreEditHooks* hooks) const {
  std::vector<std::pair<std::string, std::string>> out;
  // Both arms are const maps, so the loop walks the chosen one itself and copies nothing.
  for (const auto& [key, hook] : hooks ? *hooks : Hooks)
    if (hook.Visible) out.push_back(hook.GetShortcutInfo());
  return out;
}

// CR, LF and CR LF each end one line: in "a\r\nb" the CR stores "a" and the LF is skipped because
// prev is 13. A CR or LF straight after kCodeRawColour is a colour value, so it is stored and does
// not split the line. The cursor, offsets and undo history are left as they were.
void CoreEdit::SetText(std::string_view text) {
  std::vector<RuneString> lines;
  RuneString line;
  char32_t prev = ' ';
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t ch = utils::DecodeRune(text, pos);
    if ((ch == 13 && prev != kCodeRawColour) || (ch == 10 && prev != 13 && prev != kCodeRawColour)) {
      lines.push_back(std::move(line));
      // A moved-from line has no guaranteed content, so it is reset before the next characters go
      // in.
      line = {};
    } else if (ch != 10 || prev == kCodeRawColour) {
      line.Runes.push_back(ch);
    }
    prev = ch;
  }
  // A final line without a line end is kept, while a line end at the very end adds no extra empty
  // line. Empty text still gives one empty line, so Content never comes out of here empty.
  if (!line.Runes.empty() || lines.empty()) lines.push_back(std::move(line));
  Content = std::move(lines);
}

std::string CoreEdit::GetText() const {
  std::string out;
  for (const RuneString& line : Content) {
    if (!out.empty()) out += "\r\n";
    for (char32_t c : line.Runes) utils::AppendUTF8(out, c);
  }
  return out;
}

// Despite the name, these are the decoded lines: the visible characters alone, with the colour
// codes taken out.
std::vector<RuneString> CoreEdit::GetRawContent() {
  std::vector<RuneString> out;
  out.reserve(Content.size());
  for (size_t i = 0; i < Content.size(); i++) out.push_back(ProcessHighlight(static_cast<int64_t>(i), Content[i]).Data);
  return out;
}

// Counts visible characters, the unit Column uses, and not stored ones, which include the codes. A
// line outside the document has length 0.
int64_t CoreEdit::GetLineLength(int64_t line) {
  if (line < 0 || line >= static_cast<int64_t>(Content.size())) return 0;
  return ProcessHighlight(line, Content[static_cast<size_t>(line)]).Data.Length();
}

// Walks the stored line as a small state machine: a code changes the state and yields no
// character, anything else is output with the state of that moment. With the default colours,
// 0xE101, 0xE112, 'A' gives one character with the value 1 + 2 * 16 = 33. A decoder set by the
// caller replaces all of this.
HRec CoreEdit::ProcessHighlight(int64_t line, const RuneString& stored) {
  if (UserProcessHighlight) return UserProcessHighlight(line, stored);
  HRec out;
  out.Data.Runes.reserve(stored.Runes.size());
  out.Colour.Runes.reserve(stored.Runes.size());
  uint32_t current = Base(FGColor, BGColor), background = 0, shade = 0, inverse = 0;
  bool raw = false;
  for (char32_t c : stored.Runes) {
    if (raw) {
      current = static_cast<uint32_t>(c);
      raw = false;
    } else if (c == kCodeRawColour) {
      raw = true;
    } else if (c >= kCodeForeground && c < kCodeForeground + 16) {
      current = c - kCodeForeground;
    } else if (c >= kCodeBackground && c < kCodeBackground + 16) {
      background = c - kCodeBackground;
    } else if (c >= kCodeShade && c < kCodeShade + 8) {
      shade = c - kCodeShade;
    } else if (c == kCodeInverse) {
      // One code serves for both directions: the first turns inverse on, the next turns it off.
      inverse ^= kColourInverse;
    } else {
      out.Data.Runes.push_back(c);
      out.Colour.Runes.push_back(current | background << 4 | shade << 16 | inverse);
    }
  }
  return out;
}

// The way back from ProcessHighlight: a code is written only where a colour field differs from the
// character before, counting from 15 on 0 without shade or inverse. "AB" with the values 15 and 1
// becomes A, 0xE101, B, 0xE10F. A caller that sets its own decoder needs a matching UserRecombine,
// or its lines are stored in this form.
RuneString CoreEdit::Recombine(int64_t line, const HRec& rec) {
  if (UserRecombine) return UserRecombine(line, rec);
  if (rec.Colour.Runes.size() < rec.Data.Runes.size()) throw Panic("fewer colour values than characters");
  RuneString out;
  out.Runes.reserve(rec.Data.Runes.size());
  uint32_t fg = 15, bg = 0, shade = 0, inverse = 0;
  for (size_t i = 0; i < rec.Data.Runes.size(); i++) {
    const uint32_t v = rec.Colour.Runes[i];
    if (fg != (v & 15)) {
      fg = v & 15;
      out.Runes.push_back(kCodeForeground + fg);
    }
    if (bg != ((v >> 4) & 15)) {
      bg = (v >> 4) & 15;
      out.Runes.push_back(kCodeBackground + bg);
    }
    if (shade != ((v >> 16) & 7)) {
      shade = (v >> 16) & 7;
      out.Runes.push_back(kCodeShade + shade);
    }
    if (inverse != (v & kColourInverse)) {
      inverse = v & kColourInverse;
      out.Runes.push_back(kCodeInverse);
    }
    out.Runes.push_back(rec.Data.Runes[i]);
  }
  // The line is brought back to the state it began with, so that characters later appended to it
  // do not take on the last colours.
  if (inverse) out.Runes.push_back(kCodeInverse);
  if (fg != 15) out.Runes.push_back(kCodeForeground + 15);
  if (bg != 0) out.Runes.push_back(kCodeBackground);
  if (shade != 0) out.Runes.push_back(kCodeShade);
  return out;
}

// Only the end of the selection follows the cursor; its start stays where it was set. The single
// steps return before this call in scroll-window mode, but the page, Home and End moves make it in
// both modes.
void CoreEdit::CheckSel() {
  if (!SelMode) return;
  SelEndCol = Column;
  SelEndLine = Line;
}

// In scroll-window mode the window itself moves and the cursor is pinned to its left column.
// Otherwise the column moves by one, so shifting the window by one is enough to keep a visible
// cursor visible.
void CoreEdit::CursorLeft() {
  if (CursorScrollWindow) {
    if (Hoffset > 0) Hoffset--;
    Column = Hoffset;
    return;
  }
  if (Column - 1 >= 0) {
    Column--;
    if (Column < Hoffset) Hoffset--;
  }
  CheckSel();
}

void CoreEdit::CursorRight() {
  if (CursorScrollWindow) {
    // The window stops when its right edge reaches the last column: at a width of 80, Hoffset goes
    // no further than 944.
    if (Hoffset < kMaxColumns - Width) Hoffset++;
    Column = Hoffset;
    return;
  }
  // The limit is kMaxColumns and not the line's length, so the cursor may stand to the right of
  // the text.
  if (Column + 1 < kMaxColumns) {
    Column++;
    if (Column >= Hoffset + Width) Hoffset++;
  }
  CheckSel();
}

void CoreEdit::CursorUp() {
  if (CursorScrollWindow) {
    if (Voffset > 0) Voffset--;
    Line = Voffset;
    return;
  }
  if (Line - 1 >= 0) {
    Line--;
    if (Line < Voffset) Voffset--;
  }
  CheckSel();
}

void CoreEdit::CursorDown() {
  const auto lines = static_cast<int64_t>(Content.size());
  if (CursorScrollWindow) {
    // The last line stops at the bottom row: 100 lines at a height of 45 scroll to 55 at most. A
    // document shorter than the window does not scroll at all.
    if (Voffset < lines - Height) Voffset++;
    Line = Voffset;
    return;
  }
  if (Line + 1 < lines) {
    Line++;
    if (Line >= Voffset + Height) Voffset++;
  }
  CheckSel();
}

void CoreEdit::CursorPageUp() {
  // Paging is made of single steps, so limits and offsets are handled in one place; steps beyond
  // the first line simply do nothing.
  for (int64_t i = 0; i < Height; i++) CursorUp();
  CheckSel();
}

void CoreEdit::CursorPageDown() {
  for (int64_t i = 0; i < Height; i++) CursorDown();
  CheckSel();
}

void CoreEdit::CursorHome() {
  Repeat([this] { CursorLeft(); }, [this] { return Column == 0; });
  CheckSel();
}

// Goes to the column just past the last visible character. It only moves right, so a cursor
// already beyond the text stays there, and on a line too long to reach the end of, Repeat stops
// once a step changes nothing.
void CoreEdit::CursorEnd() {
  const int64_t length = GetLineLength(Line);
  Repeat([this] { CursorRight(); }, [this, length] { return Column >= length; });
  CheckSel();
}

void CoreEdit::PositionCursor() {
  apple2helpers::Gotoxy(*Int, static_cast<int>(ReservedLeft + Column - Hoffset),
                        static_cast<int>(ReservedTop + Line - Voffset));
}

void CoreEdit::Display() {
  apple2helpers::TextHideCursor(*Int);
  DisplayHeader();
  DisplayContent();
  DisplayFooter();
  PositionCursor();
  if (!CursorHidden) apple2helpers::TextShowCursor(*Int);
}

void CoreEdit::DisplayHeader() {
  if (ReservedTop <= 0) return;
  TextBuffer& tb = apple2helpers::TEXT(*Int);
  Cells out(tb);
  out.At(0, 0);
  out.Colours(BarFG, BarBG);
  out.Text(" " + Title);
  if (!SubTitle.empty()) out.Text(" (" + SubTitle + ")");
  out.Pad();
  if (ShowSwatch) {
    // Drawn after Pad, which would otherwise blank it; the fixed column is the last of an
    // 80-column row.
    out.At(79, 0);
    out.Colours(FGColor, BGColor);
    out.Put(0x469);
  }
  // Cells hands its colours over with each cell and leaves the buffer's own alone, so they are set
  // here for text written later by other means.
  tb.FGColor = static_cast<uint64_t>(FGColor);
  tb.BGColor = static_cast<uint64_t>(BGColor);
}

void CoreEdit::DisplayContent() {
  TextBuffer& tb = apple2helpers::TEXT(*Int);
  Cells out(tb);
  const auto lines = static_cast<int64_t>(Content.size());
  const uint32_t base = Base(FGColor, BGColor);
  for (int64_t i = 0; i < Height; i++) {
    out.At(ReservedLeft, ReservedTop + i);
    out.Colours(FGColor, BGColor);
    const int64_t n = Voffset + i;
    // Rows past the end of the document are blanked too, or lines shown there earlier would
    // remain.
    if (n < 0 || n >= lines) {
      out.Put(' ');
      out.Pad();
      continue;
    }
    HRec h = ProcessHighlight(n, Content[static_cast<size_t>(n)]);
    std::u32string& data = h.Data.Runes;
    std::u32string& colour = h.Colour.Runes;
    // A decoder of a caller may give fewer colour values; the missing ones are the base colours.
    colour.resize(data.size(), base);
    // The cursor bar replaces the line's own colours, and a short line is filled with blanks so
    // the bar reaches beyond its text.
    if (n == Line && Highlight) {
      const uint32_t bar = Base(SelFG, SelBG);
      for (char32_t& v : colour) v = bar;
      if (static_cast<int64_t>(data.size()) < Width) {
        colour.resize(static_cast<size_t>(Width), bar);
        data.resize(static_cast<size_t>(Width), U' ');
      }
    }
    // The scrolled-off part is cut after decoding, so codes stored to the left still colour what
    // remains. Characters and colours are cut alike to keep their indexes matched.
    if (Hoffset > 0) {
      if (Hoffset < static_cast<int64_t>(data.size())) {
        data.erase(0, static_cast<size_t>(Hoffset));
        colour.erase(0, static_cast<size_t>(Hoffset));
      } else {
        data.assign(1, U' ');
        colour.assign(1, base);
      }
    }
    if (static_cast<int64_t>(data.size()) > Width) {
      // A negative Width would turn into a huge size in the cast, so it counts as 0.
      data.resize(static_cast<size_t>(std::max<int64_t>(Width, 0)));
      colour.resize(data.size());
    }
    int64_t k = 0;
    for (; k < static_cast<int64_t>(data.size()); k++) {
      const uint32_t v = colour[static_cast<size_t>(k)];
      // Adding Hoffset turns the window column back into a line column. The selection is tested
      // last, so it also shows on top of the cursor bar.
      if (SelMode && InSelection(n, k + Hoffset)) {
        out.Colours(BarFG, BarBG, (v >> 16) & 7);
      } else {
        out.Colours(v & 15, (v >> 4) & 15, (v >> 16) & 7);
      }
      out.Put(data[static_cast<size_t>(k)]);
    }
    // Cells past the text are tested as well, so a selection shows beyond the end of a short line.
    for (; k < Width; k++) {
      if (SelMode && InSelection(n, k + Hoffset)) {
        out.Colours(BarFG, BarBG);
      } else {
        out.Colours(FGColor, BGColor);
      }
      out.Put(' ');
    }
    out.Colours(FGColor, BGColor);
    out.Pad();
  }
  tb.FGColor = static_cast<uint64_t>(FGColor);
  tb.BGColor = static_cast<uint64_t>(BGColor);
  tb.Shade = 0;
  tb.Attribute = types::AttrNormal;
}

void CoreEdit::DrawHookBar(const CoreEditHooks& hooks) {
  TextBuffer& tb = apple2helpers::TEXT(*Int);
  Cells out(tb);
  const auto entries = GetShortcutInfo(&hooks);
  // Each entry takes ten columns, so 80 columns hold eight to a row and the tenth entry (i = 9)
  // starts at column 10 of the second row. The minimum of 1 prevents a division by zero on a
  // screen narrower than ten columns.
  const int64_t per = std::max(1, apple2helpers::GetColumns(*Int) / 10);
  for (size_t i = 0; i < entries.size(); i++) {
    const int64_t x = (static_cast<int64_t>(i) % per) * 10;
    const int64_t y = ReservedTop + Height + static_cast<int64_t>(i) / per;
    out.At(x, y);
    out.Colours(BarFG, BarBG);
    out.Text(entries[i].first);
    // The label has three cells; the description is drawn second and covers whatever goes beyond
    // them.
    out.At(x + 3, y);
    out.Colours(FGColor, BGColor);
    out.Text(entries[i].second);
  }
}

void CoreEdit::DisplayFooter() {
  if (ReservedBot <= 0) return;
  TextBuffer& tb = apple2helpers::TEXT(*Int);
  Cells out(tb);
  // The rows are blanked first, so nothing of a prompt's own footer is left over.
  out.Colours(FGColor, BGColor);
  for (int64_t y = ReservedTop + Height; y < ReservedTop + Height + ReservedBot; y++) {
    out.At(0, y);
    out.Pad();
  }
  // Only visible hooks count, so an editor whose hooks are all hidden shows the status line with
  // the zero-based line and column.
  if (!GetShortcutInfo().empty()) {
    DrawHookBar(Hooks);
  } else {
    out.At(0, ReservedTop + Height);
    out.Colours(BarFG, BarBG);
    out.Text(" L" + std::to_string(Line) + " C" + std::to_string(Column));
    if (ShowColor) {
      out.Text(" COL:");
      out.Colours(BGColor, FGColor);
      out.Put(0x422);
      out.Colours(BarFG, BarBG);
      if (Inverse != 0) out.Text(" INV");
    }
    if (ShowOverwrite) out.Text(Overwrite ? " OVR" : " INS");
    out.Pad();
  }
  tb.FGColor = static_cast<uint64_t>(FGColor);
  tb.BGColor = static_cast<uint64_t>(BGColor);
  tb.Attribute = types::AttrNormal;
}

}  // namespace kestrodyn::editor
