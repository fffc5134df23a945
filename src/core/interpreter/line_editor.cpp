// The line editor at the prompt: one key per call, the line redrawn in the text layer's own cells, with the
// completion hint and the input history.
#include "core/interpreter/line_editor.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "core/memory/key_codes.h"
#include "utils/utf8.h"

namespace kestrodyn::interpreter {

namespace {

// Special keys have codes of the private-use area; the editor acts on some, the rest are no characters.
enum : uint64_t {
  kSpecialKeys = 0xE000,
  kSpecialKeysEnd = 0xF8FF,
  kLastRune = 0x10FFFF,
};

// Codes past the special keys' area are characters again (an emoji, a full-width letter).
bool Ignored(uint64_t code) {
  return code < 32 || (code >= kSpecialKeys && code <= kSpecialKeysEnd) || code > kLastRune;
}

// Every rune of the line is put in a cell of its own except the line breaks, which move the cursor.
bool TakesCell(char32_t c) { return c != 10 && c != 13; }

runestring::RuneString Runes(std::u32string r) { return runestring::RuneString{std::move(r)}; }

}  // namespace

std::vector<int> getStops(const runestring::RuneString& text) {
  std::vector<int> stops;
  for (int i = 1; i < text.Length(); i++)
    if (text.Runes[static_cast<size_t>(i)] == U' ') stops.push_back(i);
  return stops;
}

int wordToLeft(const runestring::RuneString& text, int pos) {
  const std::vector<int> stops = getStops(text);
  for (auto it = stops.rbegin(); it != stops.rend(); ++it)
    if (*it < pos - 1) return *it + 1;
  return 0;
}

int wordToRight(const runestring::RuneString& text, int pos) {
  for (int s : getStops(text))
    if (s > pos) return s + 1;
  return text.Length();
}

std::string LoggableLine(const std::string& line) {
  static constexpr const char* kSecret[] = {"auth.login", "auth.register", "user.changepassword"};
  std::string lower = line;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string out = line;
  // From the end, so earlier positions stay valid as the text shrinks.
  for (size_t at = lower.size(); at-- > 0;) {
    for (const char* name : kSecret) {
      const size_t n = std::char_traits<char>::length(name);
      if (lower.compare(at, n, name) != 0) continue;
      size_t open = at + n;
      while (open < lower.size() && lower[open] == ' ') open++;
      if (open >= lower.size() || lower[open] != '{') continue;
      const size_t close = lower.find('}', open);
      out.replace(open, (close == std::string::npos ? lower.size() : close + 1) - open, "{***}");
      lower.replace(open, (close == std::string::npos ? lower.size() : close + 1) - open, "{***}");
    }
  }
  return out;
}

void LineEditor::Key(uint64_t code, int64_t columns) {
  const int64_t len = buffer_.Length();
  switch (code) {
    case 8:
      NewCompletionList();
      if (len == 0 || insertPos_ == 0) return;
      buffer_.Runes.erase(static_cast<size_t>(std::min(insertPos_, len) - 1), 1);
      insertPos_ = std::min(insertPos_, len) - 1;
      Redraw();
      return;
    case 9:
      if (clist_->Size() == 0) return;
      DoCompletion();
      Redraw();
      return;
    case 27:
      NewCompletionList();
      Redraw();
      return;
    case memory::key::Left:
      if (insertPos_ >= 1) {
        insertPos_--;
        Redraw();
      }
      return;
    case memory::key::Right:
      if (clist_->Size() > 0) {
        DoCompletion();
        Redraw();
      } else if (insertPos_ < len) {
        insertPos_++;
        Redraw();
      }
      return;
    case memory::key::Up:
      if (clist_->Size() > 1) {
        PrevCompletion();
      } else if (insertPos_ >= columns) {
        insertPos_ -= columns;
      } else {
        if (histIndex_ > 0) {
          histIndex_--;
          buffer_ = history_[static_cast<size_t>(histIndex_)];
        }
        insertPos_ = buffer_.Length();
        PutRowBreaks(len, buffer_.Length(), columns);
      }
      RedoLineWithHint();
      return;
    case memory::key::Down:
      if (clist_->Size() > 1) {
        NextCompletion();
      } else if (insertPos_ < len - columns) {
        insertPos_ += columns;
      } else {
        buffer_ = ForwardHistory(buffer_);
        PutRowBreaks(len, buffer_.Length(), columns);
        insertPos_ = buffer_.Length();
      }
      RedoLineWithHint();
      return;
    case memory::key::End:
      insertPos_ = len;
      Redraw();
      return;
    case memory::key::Home:
      insertPos_ = 0;
      Redraw();
      return;
    case memory::key::Delete:
      NewCompletionList();
      if (insertPos_ >= len) return;
      buffer_.Runes.erase(static_cast<size_t>(insertPos_), 1);
      Redraw();
      return;
    case memory::key::ShiftLeft:
      insertPos_ = wordToLeft(buffer_, static_cast<int>(insertPos_));
      Redraw();
      return;
    case memory::key::ShiftRight:
      insertPos_ = wordToRight(buffer_, static_cast<int>(insertPos_));
      Redraw();
      return;
    default:
      // A colour key changes the colour of what follows, the line redrawn in it; it is no character of the line.
      if (code >= memory::key::Foreground && code <= memory::key::ColoursEnd) {
        if (code < memory::key::Background)
          screen_.SetFGColor(code - memory::key::Foreground);
        else
          screen_.SetBGColor(code - memory::key::Background);
        Redraw();
        return;
      }
      if (Ignored(code)) return;
      InsertChar(static_cast<char32_t>(code), columns);
      return;
  }
}

void LineEditor::InsertChar(char32_t ch, int64_t columns) {
  if (language_.IsUpperOnly() && ch >= U'a' && ch <= U'z') ch -= 32;
  if (ch >= U'A' && ch <= U'Z') compupper_ = true;
  if (ch >= U'a' && ch <= U'z') compupper_ = false;
  const int64_t len = buffer_.Length();
  insertPos_ = std::clamp<int64_t>(insertPos_, 0, len);
  if (insertPos_ < len) {
    buffer_.Runes.insert(static_cast<size_t>(insertPos_), 1, ch);
    for (int64_t n = (len + 2) / columns - len / columns; n > 0; n--) screen_.PutStr("\r\n");
  } else {
    buffer_.Runes.push_back(ch);
  }
  insertPos_++;
  UpdateCompletions();
  if (insertPos_ == len + 1 && DrawAppended()) return;
  RedoLineWithHint();
}

void LineEditor::Entered(const runestring::RuneString& line) {
  needsPrompt_ = true;
  AddToHistory(line);
  buffer_ = {};
  insertPos_ = 0;
}

void LineEditor::PutRowBreaks(int64_t oldLength, int64_t newLength, int64_t columns) {
  for (int64_t n = newLength / columns - oldLength / columns; n > 0; n--) screen_.PutStr("\r\n");
}

void LineEditor::RedoLine(bool pcursor, const runestring::RuneString& line, int64_t linepos, int64_t hs, int64_t he) {
  int64_t sx, sy, ex, ey, cw, ch;
  std::tie(sx, sy, ex, ey, cw, ch) = screen_.GetRealWindow();
  if (sx == ex + 1) {
    screen_.TEXT40();
    std::tie(sx, sy, ex, ey, cw, ch) = screen_.GetRealWindow();
  }
  const int64_t w = std::max<int64_t>(1, ex - sx + 1);
  const int64_t length = line.Length();
  if (py_ + ch * ((px_ + length * cw) / w) > ey) {
    screen_.PutStr("\r");
    py_ -= ch;
  }
  // Where the rune in the line's cell k goes; the prompt's row may lie above the window.
  const auto cellX = [&](int64_t k) { return sx + (px_ + cw * k - sx) % w; };
  const auto cellY = [&](int64_t k) { return py_ + ch * ((px_ + cw * k - sx) / w); };
  int64_t cursorCell = 0;
  if (pcursor)
    for (int64_t i = 0; i < std::min(linepos, length); i++)
      if (TakesCell(line.Runes[static_cast<size_t>(i)])) cursorCell++;
  // A line taller than the window shows its end; with the cursor in the part above the window, it shows the
  // cursor's row at the top and as much of the rest as fits without scrolling.
  const int64_t shift = pcursor && cellY(cursorCell) < sy ? sy - cellY(cursorCell) : 0;
  const auto viewY = [&](int64_t k) { return cellY(k) + shift; };
  screen_.ShowTextCursor(false);
  int64_t from = 0, cells = 0;
  if (py_ >= sy) {
    screen_.SetRealCursorPos(sx, py_);
    screen_.DoPrompt();
    screen_.ClearToBottom();
  } else {
    for (; from < length && viewY(cells) < sy; from++)
      if (TakesCell(line.Runes[static_cast<size_t>(from)])) cells++;
    screen_.SetRealCursorPos(sx, sy);
    screen_.ClearToBottom();
    screen_.SetRealCursorPos(cellX(cells), viewY(cells));
  }
  for (int64_t i = from; i < length; i++) {
    const char32_t r = line.Runes[static_cast<size_t>(i)];
    if (TakesCell(r)) {
      // The cell whose drawing would move the cursor below the window is left out: that would scroll.
      if (shift > 0 && viewY(cells + 1) + ch - 1 > ey) break;
      cells++;
    }
    screen_.SetShade(hs <= i && i <= he ? 3 : 0);
    screen_.RealPut(r);
  }
  screen_.SetShade(0);
  drawn_ = {};
  if (pcursor) {
    screen_.SetRealCursorPos(cellX(cursorCell), viewY(cursorCell));
    if (cursorCell == linepos && shift == 0) drawn_ = Drawn(length, linepos);
  }
  screen_.ShowTextCursor(true);
}

LineEditor::DrawnLine LineEditor::Drawn(int64_t length, int64_t cursor) {
  const TextLook look = screen_.Look();
  const EditorScreen::Window window = screen_.GetRealWindow();
  const auto [cx, cy] = screen_.GetRealCursorPos();
  return {.look = look, .length = length, .cursor = cursor, .cx = cx, .cy = cy, .px = px_, .py = py_, .window = window};
}

bool LineEditor::DrawAppended() {
  const int64_t at = buffer_.Length() - 1;
  if (drawn_.length < 0 || drawn_.cursor != at || insertPos_ != at + 1) return false;
  // The screen must still be as the last draw left it: the same buffer, window, colours, cursor and prompt.
  if (Drawn(drawn_.length, drawn_.cursor) != drawn_) return false;
  if (!screen_.PutsInCells()) return false;
  const runestring::RuneString hint = clist_->Size() == 0 ? runestring::RuneString{} : Hint();
  if (!TakesCell(buffer_.Runes.back()) || !std::all_of(hint.Runes.begin(), hint.Runes.end(), TakesCell)) return false;
  const auto [sx, sy, ex, ey, cw, ch] = drawn_.window;
  const int64_t w = std::max<int64_t>(1, ex - sx + 1);
  const int64_t length = at + 1 + hint.Length();
  // A line that reaches past the bottom scrolls the window one row, as a whole redraw does: from the cursor on the
  // bottom row, so what was drawn moves up with it.
  const bool scroll = py_ + ch * ((px_ + length * cw) / w) > ey;
  const int64_t top = scroll ? py_ - ch : py_;
  if (px_ < sx || top + ch * ((px_ + length * cw) / w) > ey || top + ch * ((px_ - sx + length * cw) / w) > ey ||
      (scroll && drawn_.cy != ey - ch + 1))
    return false;
  if (scroll) {
    screen_.PutStr("\r");
    py_ = top;
    screen_.SetRealCursorPos(drawn_.cx, drawn_.cy - ch);
  }
  screen_.ShowTextCursor(false);
  screen_.SetShade(0);
  screen_.RealPut(buffer_.Runes.back());
  screen_.SetShade(3);
  for (const char32_t c : hint.Runes) screen_.RealPut(c);
  screen_.SetShade(0);
  // What is left of a longer hint, and the row the scroll brought in, as a whole redraw clears them.
  if (scroll || length < drawn_.length) screen_.ClearToBottom();
  const int64_t x = px_ + cw * (at + 1) - sx;
  screen_.SetRealCursorPos(sx + x % w, py_ + ch * (x / w));
  drawn_ = Drawn(length, at + 1);
  screen_.ShowTextCursor(true);
  return true;
}

// Completions.

void LineEditor::NewCompletionList() {
  clist_ = std::make_shared<types::TokenList>();
  clist_->Open = true;
}

runestring::RuneString LineEditor::Hint() {
  const auto t = clist_->Get(static_cast<int>(cptr_));
  if (!t) return {};
  const std::string& content = t->Content;
  // A prefix past the candidate's end leaves no hint.
  std::string hint = content.substr(std::min(static_cast<size_t>(std::max<int64_t>(cprefix_, 0)), content.size()));
  for (char& c : hint)
    c = static_cast<char>(compupper_ ? std::toupper(static_cast<unsigned char>(c))
                                     : std::tolower(static_cast<unsigned char>(c)));
  return Runes(utils::DecodeUTF8(hint));
}

void LineEditor::RedoLineWithHint() {
  if (clist_->Size() == 0) {
    Redraw();
    return;
  }
  const runestring::RuneString hint = Hint();
  const int64_t at = std::clamp<int64_t>(insertPos_, 0, buffer_.Length());
  runestring::RuneString line = buffer_;
  line.Runes.insert(static_cast<size_t>(at), hint.Runes);
  RedoLine(true, line, insertPos_, insertPos_, insertPos_ + hint.Length());
}

void LineEditor::UpdateCompletions() {
  if (buffer_.Length() == 0 || insertPos_ < buffer_.Length()) return;
  auto [prefix, list] = language_.GetCompletions(buffer_, insertPos_);
  cprefix_ = prefix;
  if (list) {
    clist_ = std::move(list);
  } else {
    NewCompletionList();
  }
  cptr_ = 0;
}

void LineEditor::NextCompletion() {
  if (clist_->Size() == 0) return;
  cptr_ = (cptr_ + 1) % clist_->Size();
}

void LineEditor::PrevCompletion() {
  if (clist_->Size() == 0) return;
  cptr_ = cptr_ <= 0 ? clist_->Size() - 1 : cptr_ - 1;
}

void LineEditor::DoCompletion() {
  const runestring::RuneString hint = Hint();
  const int64_t at = std::clamp<int64_t>(insertPos_, 0, buffer_.Length());
  buffer_.Runes.insert(static_cast<size_t>(at), hint.Runes);
  insertPos_ = at + hint.Length();
  NewCompletionList();
}

// History.

void LineEditor::AddToHistory(const runestring::RuneString& cmd) {
  if (history_.empty() || !(history_.back() == cmd)) history_.push_back(cmd);
  histIndex_ = static_cast<int64_t>(history_.size());
}

runestring::RuneString LineEditor::BackHistory(const runestring::RuneString& current) {
  if (histIndex_ < 1) return current;
  histIndex_--;
  return history_[static_cast<size_t>(histIndex_)];
}

runestring::RuneString LineEditor::ForwardHistory(const runestring::RuneString& current) {
  const auto n = static_cast<int64_t>(history_.size());
  if (histIndex_ >= n) return current;
  histIndex_++;
  return histIndex_ < n ? history_[static_cast<size_t>(histIndex_)] : runestring::RuneString{};
}

}  // namespace kestrodyn::interpreter
