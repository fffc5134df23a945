// The editing operations: typing, Return and Backspace, whole lines and the cut buffer, the undo history,
// selections and the clipboard, search and replace, and moves to a target.
#include <algorithm>
#include <cstring>
#include <regex>

#include "core/editor/core_edit.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/hardware/apple2helpers/clipboard.h"
#include "core/interfaces/interpretable.h"
#include "utils/utf8.h"

namespace kestrodyn::editor {

namespace {

using runestring::RuneString;

// Only the ASCII letters change, and one character stays one character, so a place found in a
// lowered string is the same place in the original.
char32_t Lower(char32_t c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }
char32_t Upper(char32_t c) { return c >= 'a' && c <= 'z' ? c - 32 : c; }

std::u32string Lowered(std::u32string s) {
  for (char32_t& c : s) c = Lower(c);
  return s;
}

// Counts the capacity, not the length, since that is the storage a copied line keeps; Push weighs
// its records with this against kUndoBytes.
size_t LineBytes(const RuneString& line) { return sizeof(RuneString) + line.Runes.capacity() * sizeof(char32_t); }

// The standard comparison of char32_t strings goes character by character; a line is compared whole.
bool SameLine(const RuneString& a, const RuneString& b) {
  // The sizes are compared first, so memcmp stays within both buffers.
  return a.Runes.size() == b.Runes.size() &&
         std::memcmp(a.Runes.data(), b.Runes.data(), a.Runes.size() * sizeof(char32_t)) == 0;
}

}  // namespace

// Packs the typing state into one cell value: foreground in bits 0 to 3, background in bits 4 to
// 7, the shade from bit 16. Foreground 15 on background 2 with shade 3 and no inverse gives 15 +
// 32 = 0x2F, then 0x3002F. Paste takes values apart by the same layout, so the two must change
// together.
uint32_t CoreEdit::TypingColour() const {
  return static_cast<uint32_t>(InsFGColor + 16 * InsBGColor) | static_cast<uint32_t>(Inverse) |
         static_cast<uint32_t>(Shade) << 16;
}

// The colour of cells nobody typed: padding, and characters whose colour string is too short.
// Foreground 15 on background 0, but with the current inverse and shade.
uint32_t CoreEdit::FillColour() const {
  return 15u | static_cast<uint32_t>(Inverse) | static_cast<uint32_t>(Shade) << 16;
}

// Afterwards Content has at least one line and Line is a valid index into it, which the direct
// uses of Content[Line] below rely on. Column is held only at zero or above: it may lie past the
// end of the text, and PutRun then pads the line.
void CoreEdit::ClampCursor() {
  if (Content.empty()) Content.emplace_back();
  const auto last = static_cast<int64_t>(Content.size()) - 1;
  if (Line > last) Line = last;
  if (Line < 0) Line = 0;
  if (Voffset > Line) Voffset = Line;
  if (Column < 0) Column = 0;
}

void CoreEdit::ShowCursorCell() {
  if (Line < Voffset) Voffset = Line;
  if (Height > 0 && Line >= Voffset + Height) Voffset = Line - Height + 1;
  if (Column < Hoffset) Hoffset = Column;
  if (Width > 0 && Column >= Hoffset + Width) Hoffset = Column - Width + 1;
}

// Writes a run of characters at the cursor with one decode, one undo record and one encode. The
// result is the column after the last character written, which can be larger than Column once the
// cursor has stopped at its limit; Paste splits the line there.
int64_t CoreEdit::PutRun(const HRec& run, bool overwrite) {
  if (!Mutable || run.Data.Runes.empty()) return Column;
  // Inserted text replaces a running selection, but not a rectangular one. SelMode goes off after
  // DelSelection, which does nothing without it.
  if (!overwrite && SelMode && !SelRect) {
    DelSelection();
    SelMode = false;
  }
  ClampCursor();
  const auto line = static_cast<size_t>(Line);
  HRec h = ProcessHighlight(Line, Content[line]);
  Changed = true;
  // The record has to be taken while Content still holds the old line; up to the last assignment
  // only the decoded copy changes.
  Push();
  std::u32string& data = h.Data.Runes;
  std::u32string& colour = h.Colour.Runes;
  // Text and colours are edited at the same index from here on, so both must have the same length.
  colour.resize(data.size(), FillColour());
  int64_t at = Column;
  for (size_t i = 0; i < run.Data.Runes.size(); i++) {
    const char32_t ch = run.Data.Runes[i];
    const uint32_t v = i < run.Colour.Runes.size() ? run.Colour.Runes[i] : TypingColour();
    // Only the first character can meet this, when the cursor stands past the text. With 3
    // characters and the cursor at column 6, three blanks fill columns 3 to 5 and the character
    // lands at 6.
    if (at > static_cast<int64_t>(data.size())) {
      colour.resize(static_cast<size_t>(at), FillColour());
      data.resize(static_cast<size_t>(at), U' ');
    }
    const auto pos = static_cast<size_t>(at);
    if (overwrite && pos < data.size()) {
      data[pos] = ch;
      colour[pos] = v;
    } else {
      data.insert(pos, 1, ch);
      colour.insert(pos, 1, v);
    }
    // Counted apart from the cursor, so that later characters still follow earlier ones when
    // CursorRight no longer moves.
    at++;
    CursorRight();
  }
  Content[line] = Recombine(Line, h);
  return at;
}

// The highest column that takes a typed character is kMaxColumns - 2. Paste calls PutRun directly
// and is not held by this limit.
void CoreEdit::TypeChar(char32_t ch, bool overwrite) {
  if (!Mutable) return;
  // The cursor cannot step past the last column: a character typed there would go in ahead of the one before.
  if (Column + 1 >= kMaxColumns) {
    apple2helpers::BeepError(*Int);
    return;
  }
  HRec run;
  run.Data.Runes.push_back(ch);
  run.Colour.Runes.push_back(TypingColour());
  PutRun(run, overwrite);
}

void CoreEdit::CursorInsertChar(char32_t ch) { TypeChar(ch, false); }

void CoreEdit::CursorOverwriteChar(char32_t ch) { TypeChar(ch, true); }

// Cuts the cursor's line at position and puts the rest on a new line below: "ABCDEF" cut at 2
// leaves "AB" and "CDEF". A position at or past the end only adds an empty line. The cursor ends
// at the start of the new line.
void CoreEdit::SplitLine(int64_t position) {
  ClampCursor();
  const auto line = static_cast<size_t>(Line);
  HRec h = ProcessHighlight(Line, Content[line]);
  const bool inside = position < h.Data.Length();
  if (inside) Push();
  Content.insert(Content.begin() + static_cast<std::ptrdiff_t>(line) + 1, RuneString{});
  if (inside) {
    HRec tail;
    const auto at = static_cast<size_t>(position);
    tail.Data.Runes = h.Data.Runes.substr(at);
    // The colours may be shorter than the text, and substr throws for a start beyond the end; the
    // limit yields an empty tail instead.
    tail.Colour.Runes = h.Colour.Runes.substr(std::min(at, h.Colour.Runes.size()));
    h.Data.Runes.resize(at);
    h.Colour.Runes.resize(std::min(at, h.Colour.Runes.size()));
    Content[line] = Recombine(Line, h);
    Content[line + 1] = Recombine(Line + 1, tail);
  }
  CursorDown();
  CursorHome();
  Changed = true;
}

void CoreEdit::CursorCarriageReturn() {
  if (!Mutable) return;
  SplitLine(Column);
}

// Three cases: past the end of the text only the cursor moves, inside it the character to the left
// goes, and at column 0 the line is joined to the one above. DelSelection uses the last case to
// close the gap it leaves.
void CoreEdit::CursorBackspace() {
  if (!Mutable) return;
  ClampCursor();
  if (Column > 0) {
    HRec h = ProcessHighlight(Line, Content[static_cast<size_t>(Line)]);
    Changed = true;
    if (h.Data.Length() < Column) {
      CursorLeft();
      return;
    }
    Push();
    const auto at = static_cast<size_t>(Column - 1);
    h.Data.Runes.erase(at, 1);
    if (at < h.Colour.Runes.size()) h.Colour.Runes.erase(at, 1);
    Content[static_cast<size_t>(Line)] = Recombine(Line, h);
    CursorLeft();
    return;
  }
  if (Line == 0) return;
  Changed = true;
  Push();
  const int64_t old = Line;
  HRec above = ProcessHighlight(old - 1, Content[static_cast<size_t>(old - 1)]);
  const HRec here = ProcessHighlight(old, Content[static_cast<size_t>(old)]);
  // The column of the seam, taken before the text is appended. Joining "CD" to "AB" gives b = 2,
  // and the cursor walks right until it stands on the C.
  const int64_t b = above.Data.Length();
  // Without this, a short colour string above would shift the colours of the joined text to the
  // left.
  above.Colour.Runes.resize(above.Data.Runes.size(), FillColour());
  above.Data.Runes += here.Data.Runes;
  above.Colour.Runes += here.Colour.Runes;
  Content[static_cast<size_t>(old - 1)] = Recombine(old - 1, above);
  CursorUp();
  Repeat([this] { CursorRight(); }, [this, b] { return Column >= b; });
  // Erased last, because old still names the lower line and its text has been copied into the one
  // above.
  Content.erase(Content.begin() + static_cast<std::ptrdiff_t>(old));
}

void CoreEdit::InsertLine(int64_t n) {
  Push();
  if (n <= 0) return;
  // Unlike ClampCursor this allows the index just past the end, where the insertion appends.
  const auto at = static_cast<size_t>(std::clamp<int64_t>(Line, 0, static_cast<int64_t>(Content.size())));
  Content.insert(Content.begin() + static_cast<std::ptrdiff_t>(at), static_cast<size_t>(n), RuneString{});
}

void CoreEdit::DeleteCurrentLine() {
  Push();
  ClampCursor();
  // The only line is blanked rather than erased, so that Content keeps a line for the cursor.
  if (Content.size() == 1) {
    Content[0] = {};
    return;
  }
  Content.erase(Content.begin() + static_cast<std::ptrdiff_t>(Line));
}

void CoreEdit::CutLine() {
  ClampCursor();
  if (LastCutLine != Line) CutBuffer.clear();
  CutBuffer.push_back(Content[static_cast<size_t>(Line)]);
  DeleteCurrentLine();
  LastCutLine = Line;
}

void CoreEdit::UncutLines() {
  Push();
  ClampCursor();
  // Opens empty lines at the cursor for the loop to fill. The clamp before it makes InsertLine use
  // exactly Line, the same base the loop writes from. CutBuffer is kept, so the lines can be put
  // back again.
  InsertLine(static_cast<int64_t>(CutBuffer.size()));
  for (size_t i = 0; i < CutBuffer.size(); i++) Content[static_cast<size_t>(Line) + i] = CutBuffer[i];
  // No line has this number, so the next cut starts a new buffer.
  LastCutLine = -1;
}

void CoreEdit::Empty() {
  Push();
  Content.assign(1, RuneString{});
}

// Finds the same line in the previous snapshot, so that records can share it. A null result only
// means that Push makes a copy; a missed match costs memory, not correctness.
SharedLine CoreEdit::ShareLine(size_t index) {
  const RuneString& line = Content[index];
  // Most changes touch a few lines in place or move the rest by a few places: look there first.
  const size_t n = lastLines_.size(), m = Content.size();
  for (const size_t candidate : {index, index + n - m, index + 1, index - 1}) {
    if (candidate < n && lastLines_[candidate] && SameLine(*lastLines_[candidate], line)) return lastLines_[candidate];
  }
  return nullptr;
}

// Records the whole text and cursor as they are, so it must run before the change it is to undo.
// Operations made of several steps set UndoIgnore after their own record to keep the steps out of
// the history.
void CoreEdit::Push() {
  if (UndoIgnore) return;
  // Records from UndoPointer on could only serve Redo; a new change makes them obsolete, and their
  // bytes are given back before they go.
  const auto keep = static_cast<size_t>(std::clamp<int64_t>(UndoPointer, 0, static_cast<int64_t>(UndoBuffer.size())));
  for (size_t i = keep; i < UndoBuffer.size(); i++) undoBytes_ -= std::min(undoBytes_, UndoBuffer[i].Bytes);
  UndoBuffer.resize(keep);
  EditorLineChange rec{.Line = Line, .Column = Column, .Hoffset = Hoffset, .Voffset = Voffset};
  rec.Lines.reserve(Content.size());
  // A record is charged for its pointers and for the lines it had to copy; a shared line was
  // charged to the record that copied it. Changing one line in a thousand costs a thousand
  // pointers and one line.
  rec.Bytes = Content.size() * sizeof(SharedLine);
  for (size_t i = 0; i < Content.size(); i++) {
    SharedLine shared = ShareLine(i);
    if (!shared) {
      shared = std::make_shared<const RuneString>(Content[i]);
      rec.Bytes += LineBytes(Content[i]);
    }
    rec.Lines.push_back(std::move(shared));
  }
  // The next Push compares against this snapshot.
  lastLines_ = rec.Lines;
  undoBytes_ += rec.Bytes;
  UndoBuffer.push_back(std::move(rec));
  // The oldest records go first; the newest always stays.
  size_t drop = 0;
  while (undoBytes_ > kUndoBytes && UndoBuffer.size() - drop > 1) undoBytes_ -= UndoBuffer[drop++].Bytes;
  UndoBuffer.erase(UndoBuffer.begin(), UndoBuffer.begin() + static_cast<std::ptrdiff_t>(drop));
  UndoPointer = static_cast<int64_t>(UndoBuffer.size());
}

// Copies the text out of the shared lines, so later edits leave the history untouched. lastLines_
// follows, as the next Push should find its matches in the restored text.
void CoreEdit::Restore(const EditorLineChange& rec) {
  Content.clear();
  Content.reserve(rec.Lines.size());
  for (const SharedLine& l : rec.Lines) Content.push_back(*l);
  if (Content.empty()) Content.emplace_back();
  lastLines_ = rec.Lines;
  Line = rec.Line;
  Column = rec.Column;
  Voffset = rec.Voffset;
  Hoffset = rec.Hoffset;
}

// UndoPointer is the index of the record last restored, or the record count after a Push. With
// records A and B it is 2: Undo sets it to 1 and restores B, another Undo sets 0 and restores A,
// and Redo then returns to B.
void CoreEdit::Undo() {
  if (UndoPointer <= 0 || UndoBuffer.empty()) return;
  UndoPointer = std::min(UndoPointer, static_cast<int64_t>(UndoBuffer.size())) - 1;
  Restore(UndoBuffer[static_cast<size_t>(UndoPointer)]);
}

void CoreEdit::Redo() {
  if (UndoPointer + 1 >= static_cast<int64_t>(UndoBuffer.size()) || UndoPointer + 1 < 0) return;
  UndoPointer++;
  Restore(UndoBuffer[static_cast<size_t>(UndoPointer)]);
}

// Restores the newest record and removes it from the history, leaving nothing to redo. It is moved
// out first because Restore still reads it after its place in the buffer is gone.
void CoreEdit::Pop() {
  if (UndoBuffer.empty()) return;
  const EditorLineChange rec = std::move(UndoBuffer.back());
  UndoBuffer.pop_back();
  undoBytes_ -= std::min(undoBytes_, rec.Bytes);
  Restore(rec);
  UndoPointer = static_cast<int64_t>(UndoBuffer.size());
}

// The selection starts as the single cell under the cursor. Its shape is fixed here: switching
// Overwrite later does not change SelRect.
void CoreEdit::SelectMode(bool on) {
  SelMode = on;
  if (!on) return;
  SelStartCol = SelEndCol = Column;
  SelStartLine = SelEndLine = Line;
  SelRect = Overwrite;
}

bool CoreEdit::InSelection(int64_t line, int64_t column) const {
  if (!SelMode) return false;
  int64_t fl = SelStartLine, fc = SelStartCol, ll = SelEndLine, lc = SelEndCol;
  // The end may lie before the start, so the two are put in reading order, by line and then by
  // column.
  if (ll < fl || (ll == fl && lc < fc)) {
    std::swap(fl, ll);
    std::swap(fc, lc);
  }
  if (SelRect) return fc <= lc && line >= fl && line <= ll && column >= fc && column <= lc;
  if (line < fl || line > ll) return false;
  if (fl == ll) return column >= fc && column <= lc;
  if (line == fl) return column >= fc;
  if (line == ll) return column <= lc;
  return true;
}

void CoreEdit::CopySelection() {
  if (!SelMode) return;
  CutBuffer.clear();
  std::string clip;
  const int64_t fl = std::min(SelStartLine, SelEndLine), ll = std::max(SelStartLine, SelEndLine);
  for (int64_t l = std::max<int64_t>(fl, 0); l <= ll && l < static_cast<int64_t>(Content.size()); l++) {
    const HRec h = ProcessHighlight(l, Content[static_cast<size_t>(l)]);
    HRec piece;
    for (int64_t k = 0; k < h.Data.Length(); k++) {
      if (!InSelection(l, k)) continue;
      if (piece.Data.Runes.empty()) {
        // From the smallest selected column to the largest: the cells between are selected too.
        int64_t end = k;
        for (int64_t j = k; j < h.Data.Length(); j++)
          if (InSelection(l, j)) end = j;
        piece.Data.Runes = h.Data.Runes.substr(static_cast<size_t>(k), static_cast<size_t>(end - k + 1));
        piece.Colour.Runes = h.Colour.Runes.substr(std::min(static_cast<size_t>(k), h.Colour.Runes.size()),
                                                   static_cast<size_t>(end - k + 1));
        piece.Colour.Runes.resize(piece.Data.Runes.size(), FillColour());
        break;
      }
    }
    // The copy is encoded again with its colours, in the form Content uses, so Paste can decode
    // the lines with ProcessHighlight.
    RuneString encoded = Recombine(l, piece);
    if (!clip.empty()) clip += "\r\n";
    for (char32_t c : encoded.Runes) utils::AppendUTF8(clip, c);
    CutBuffer.push_back(std::move(encoded));
  }
  // An empty text leaves the clipboard as it was. The result is dropped because CutBuffer already
  // holds the copy.
  if (!clip.empty()) (void)apple2helpers::WriteClipboard(clip);
}

// Blanks the selected cells when Overwrite is on, otherwise removes them and closes up the lines.
// SelMode must stay on throughout, since InSelection answers false without it; switching it off is
// left to the caller.
void CoreEdit::DelSelection() {
  if (!SelMode) return;
  Push();
  // Restored, not cleared: a paste that deletes a selection records nothing more.
  const bool ignoring = UndoIgnore;
  UndoIgnore = true;
  int64_t l = SelStartLine, c = SelStartCol, el = SelEndLine, ec = SelEndCol;
  if (el < l || (el == l && ec < c)) {
    std::swap(l, el);
    std::swap(c, ec);
  }
  const auto lines = static_cast<int64_t>(Content.size());
  if (Overwrite) {
    // Each cell overwritten with a blank in the typing colour, short lines padded first.
    if (Mutable && c <= ec) {
      for (int64_t n = std::max<int64_t>(l, 0); n <= el && n < lines; n++) {
        HRec h = ProcessHighlight(n, Content[static_cast<size_t>(n)]);
        h.Colour.Runes.resize(h.Data.Runes.size(), FillColour());
        const auto from = static_cast<size_t>(std::max<int64_t>(c, 0));
        // One past the last cell to blank. For text of length 3 and columns 5 to 7, from is 5 and
        // to is 8: cells 3 and 4 become padding in the fill colour, cells 5 to 7 blanks in the
        // typing colour.
        const auto to = static_cast<size_t>(std::min<int64_t>(ec, kMaxColumns - 1)) + 1;
        if (h.Data.Runes.size() < from) {
          h.Colour.Runes.resize(from, FillColour());
          h.Data.Runes.resize(from, U' ');
        }
        if (h.Data.Runes.size() < to) {
          h.Colour.Runes.resize(to, TypingColour());
          h.Data.Runes.resize(to, U' ');
        }
        for (size_t k = from; k < to; k++) {
          h.Data.Runes[k] = U' ';
          h.Colour.Runes[k] = TypingColour();
        }
        Content[static_cast<size_t>(n)] = Recombine(n, h);
        Changed = true;
      }
    }
  } else {
    for (int64_t n = std::max<int64_t>(l, 0); n <= el && n < lines; n++) {
      const HRec h = ProcessHighlight(n, Content[static_cast<size_t>(n)]);
      HRec kept;
      for (int64_t k = 0; k < h.Data.Length(); k++) {
        if (InSelection(n, k)) continue;
        kept.Data.Runes.push_back(h.Data.Runes[static_cast<size_t>(k)]);
        kept.Colour.Runes.push_back(static_cast<size_t>(k) < h.Colour.Runes.size() ? h.Colour.Runes[static_cast<size_t>(k)]
                                                                                  : FillColour());
      }
      Content[static_cast<size_t>(n)] = Recombine(n, kept);
    }
    if (l != el && l >= 0 && l < lines) {
      const int64_t last = std::min(el, lines - 1);
      if (last - l > 1)
        Content.erase(Content.begin() + static_cast<std::ptrdiff_t>(l) + 1,
                      Content.begin() + static_cast<std::ptrdiff_t>(last));
      if (l + 1 < static_cast<int64_t>(Content.size()) && last > l) {
        Line = l + 1;
        Column = 0;
        CursorBackspace();
      }
    }
  }
  // Done after the join, which moved the cursor; it ends where the selection began.
  Line = std::max<int64_t>(l, 0);
  Column = std::clamp<int64_t>(c, 0, kMaxColumns - 1);
  ClampCursor();
  ShowCursorCell();
  UndoIgnore = ignoring;
}

// Puts in the clipboard's text, or the lines of CutBuffer when the clipboard cannot be read or is
// empty. The one Push in front covers the whole paste, as UndoIgnore silences PutRun and
// SplitLine.
void CoreEdit::Paste() {
  Push();
  UndoIgnore = true;
  const int64_t l0 = Line, c0 = Column;
  const int64_t fg = InsFGColor, bg = InsBGColor, shade = Shade;
  if (Result<std::string> clip = apple2helpers::ReadClipboard(); clip.Ok()) {
    std::u32string text;
    const std::u32string raw = utils::DecodeUTF8(*clip);
    text.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); i++) {
      // CR LF, a lone LF and a lone CR all end up as one CR, so the split below looks for a single
      // character: "A\r\nB\nC" becomes three lines.
      if (raw[i] == 13 && i + 1 < raw.size() && raw[i + 1] == 10) i++;
      text.push_back(raw[i] == 10 ? U'\r' : raw[i]);
    }
    if (!text.empty()) {
      CutBuffer.clear();
      size_t from = 0;
      for (;;) {
        const size_t cr = text.find(U'\r', from);
        // A text ending in a line break yields a last empty entry, so the paste finishes at the
        // start of a new line.
        CutBuffer.push_back(RuneString{text.substr(from, cr == std::u32string::npos ? std::u32string::npos : cr - from)});
        if (cr == std::u32string::npos) break;
        from = cr + 1;
      }
    }
  }
  // Each line goes in as a run: one decode and encode a line, and the text keeps its order past the last column.
  const std::vector<RuneString> lines = CutBuffer;
  for (size_t i = 0; i < lines.size(); i++) {
    // Overwriting lays the lines down as a block, each starting at the column the paste began in.
    if (Overwrite) Column = c0;
    HRec h = ProcessHighlight(static_cast<int64_t>(i), lines[i]);
    for (size_t k = 0; k < h.Colour.Runes.size(); k++) {
      const uint32_t v = h.Colour.Runes[k];
      // Keeps the colours and the three shade bits of the pasted cell, but takes the inverse state
      // from the editor.
      h.Colour.Runes[k] = (v & 0xFF) | static_cast<uint32_t>(Inverse) | (v & 0x70000);
    }
    // PutRun colours its padding with the current shade, so the typing state follows the run's
    // first cell. A value of 0x3002F sets foreground 15, background 2 and shade 3.
    if (!h.Data.Runes.empty()) {
      const uint32_t first = h.Colour.Runes.empty() ? TypingColour() : h.Colour.Runes[0];
      InsFGColor = first & 15;
      InsBGColor = (first >> 4) & 15;
      Shade = (first >> 16) & 7;
    }
    const int64_t at = PutRun(h, Overwrite);
    if (!h.Data.Runes.empty() && !h.Colour.Runes.empty()) {
      const uint32_t last = h.Colour.Runes.back();
      InsFGColor = last & 15;
      InsBGColor = (last >> 4) & 15;
      Shade = (last >> 16) & 7;
    }
    if (i + 1 == lines.size()) break;
    if (Overwrite) {
      while (Mutable && static_cast<int64_t>(Content.size()) < l0 + static_cast<int64_t>(i) + 2) Content.emplace_back();
      CursorDown();
    } else if (Mutable) {
      SplitLine(at);
    }
  }
  InsFGColor = fg;
  InsBGColor = bg;
  Shade = shade;
  UndoIgnore = false;
}

// Gives the searchable text of a line. Each kept character stays one character, so a match's index
// is its column. A user's highlighter decides for itself what is plain text and has to be asked.
void CoreEdit::PlainLower(int64_t line, std::u32string& out) {
  const RuneString& stored = Content[static_cast<size_t>(line)];
  if (UserProcessHighlight) {
    out = Lowered(ProcessHighlight(line, stored).Data.Runes);
    return;
  }
  // The decoder's plain characters, without building their colours.
  out.clear();
  bool raw = false;
  for (char32_t c : stored.Runes) {
    // The character after a raw colour code is its value, not text, and is dropped even if it
    // looks like a letter.
    if (raw) {
      raw = false;
    } else if (c == kCodeRawColour) {
      raw = true;
    } else if (!(c >= kCodeForeground && c < kCodeShade + 8) && c != kCodeInverse) {
      out.push_back(Lower(c));
    }
  }
}

// Looks from the cell after the cursor to the end of the text, without wrapping, and returns line
// and column or {-1, -1}; the cursor is not moved. With the cursor on a match at column 4 the next
// search starts at 5. An empty term repeats the last one.
std::pair<int64_t, int64_t> CoreEdit::SearchForward(const std::string& term) {
  if (!term.empty()) SearchTerm = term;
  if (SearchTerm.empty()) return {-1, -1};
  const std::u32string needle = Lowered(utils::DecodeUTF8(SearchTerm));
  const auto lines = static_cast<int64_t>(Content.size());
  int64_t line = std::max<int64_t>(Line, 0), from = Column + 1;
  if (line < lines && from >= GetLineLength(line)) {
    line++;
    from = 0;
  }
  std::u32string hay;
  for (; line < lines; line++, from = 0) {
    PlainLower(line, hay);
    const size_t at = hay.find(needle, static_cast<size_t>(std::max<int64_t>(from, 0)));
    if (at != std::u32string::npos) return {line, static_cast<int64_t>(at)};
  }
  return {-1, -1};
}

void CoreEdit::ReplaceAll(const std::string& term, const std::string& replacement) {
  // An empty term would be found again and again at the same place.
  if (term.empty()) return;
  Push();
  Line = Column = Hoffset = Voffset = 0;
  SearchTerm = term;
  const std::u32string needle = Lowered(utils::DecodeUTF8(term));
  const std::u32string with = utils::DecodeUTF8(replacement);
  // Text, lowered text and colours get each replacement at the same place and length, so an index
  // found in lower holds for all three.
  for (size_t n = 0; n < Content.size(); n++) {
    HRec h = ProcessHighlight(static_cast<int64_t>(n), Content[n]);
    h.Colour.Runes.resize(h.Data.Runes.size(), FillColour());
    std::u32string lower = Lowered(h.Data.Runes);
    const std::u32string lowerWith = Lowered(with);
    bool changed = false;
    size_t from = 0;
    for (;;) {
      const size_t at = lower.find(needle, from);
      if (at == std::u32string::npos) break;
      // The new text takes the colour of the cell before the match; a match at column 0 uses the
      // line's last cell, or FGColor if it is the whole line.
      uint32_t colour = static_cast<uint32_t>(FGColor);
      if (at > 0) {
        colour = h.Colour.Runes[at - 1];
      } else if (needle.size() < h.Data.Runes.size()) {
        colour = h.Colour.Runes.back();
      }
      h.Data.Runes.replace(at, needle.size(), with);
      lower.replace(at, needle.size(), lowerWith);
      h.Colour.Runes.replace(at, needle.size(), std::u32string(with.size(), colour));
      // Goes on behind the inserted text, so replacing "a" with "aa" does not find its own result
      // again.
      from = at + with.size();
      changed = true;
    }
    // Lines without a match keep their stored codes as they are.
    if (changed) Content[n] = Recombine(static_cast<int64_t>(n), h);
  }
}

// The position is a reference to Line or Column itself, so both the direction and the stop test
// see every step; a copy would stay at its first value.
void CoreEdit::Approach(const int64_t& at, int64_t target, void (CoreEdit::*forward)(), void (CoreEdit::*back)()) {
  Repeat([&] { (this->*(at < target ? forward : back))(); }, [&] { return at == target; });
}

// Lines count from 0, and a number past the end goes to the last line.
void CoreEdit::GotoLine(int64_t n) {
  Approach(Line, std::min(n, static_cast<int64_t>(Content.size()) - 1), &CoreEdit::CursorDown, &CoreEdit::CursorUp);
}

void CoreEdit::GotoColumn(int64_t n) {
  // The limit is the line's length, one cell past its last character.
  Approach(Column, std::min(n, GetLineLength(Line)), &CoreEdit::CursorRight, &CoreEdit::CursorLeft);
}

// Goes down to the next line below the cursor that has ch at the given column, ignoring ASCII
// case. Without such a line the cursor stays.
void CoreEdit::FindNextStart(int64_t position, char32_t ch) {
  if (position < 0) return;
  const char32_t want = Upper(ch);
  for (int64_t l = std::max<int64_t>(Line + 1, 0); l < static_cast<int64_t>(Content.size()); l++) {
    const HRec h = ProcessHighlight(l, Content[static_cast<size_t>(l)]);
    if (position >= h.Data.Length() || Upper(h.Data.Runes[static_cast<size_t>(position)]) != want) continue;
    Repeat([this] { CursorDown(); }, [this, l] { return Line >= l; });
    return;
  }
}

// Counts the lines above the cursor, without its own, in which the pattern matches anywhere. An
// invalid pattern counts as 0. The match runs on UTF-8 bytes, so a dot stands for one byte of a
// longer character.
int64_t CoreEdit::CountLinesToTop(const std::string& pattern) {
  std::regex re;
  try {
    re = std::regex(pattern);
  } catch (const std::regex_error&) {
    return 0;
  }
  int64_t count = 0;
  for (int64_t l = 0; l < Line && l < static_cast<int64_t>(Content.size()); l++) {
    const std::string plain = utils::EncodeUTF8(ProcessHighlight(l, Content[static_cast<size_t>(l)]).Data.Runes);
    if (std::regex_search(plain, re)) count++;
  }
  return count;
}

}  // namespace kestrodyn::editor
