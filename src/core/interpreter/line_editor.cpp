// The line editor at the prompt: one key per call, the line redrawn in the text layer's own cells, with the
// completion hint and the input history.
#include "core/interpreter/line_editor.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "api/client.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/hardware/apple2helpers/clipboard.h"
#include "core/interfaces/dialecter.h"
#include "core/interpreter/interpreter.h"
#include "core/memory/key_codes.h"
#include "core/memory/memory_map.h"
#include "core/settings/settings.h"
#include "core/types/layer_record_mapped.h"
#include "core/types/text_buffer.h"
#include "utils/utf8.h"

namespace kestrodyn::interpreter {

namespace {

// Special keys have codes of the private-use area; the editor acts on some, the rest are no characters.
enum : uint64_t {
  kSpecialKeys = 0xE000,
  kSpecialKeysEnd = 0xF8FF,
  kLastRune = 0x10FFFF,
};

// The prompt and the typed line are drawn for the user, not printed by a program: an output channel a program left
// open must not collect them. Nor does a transcript, which would take the prompt once for every key; the entered
// line goes into it once, as the screen shows it.
struct EditorDrawing {
  apple2helpers::ScreenOnly screen;
  apple2helpers::TranscriptPause transcript;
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

void Interpreter::Interactive() {
  if (children_) {
    children_->Interactive();
    return;
  }
  // A program run by name has ended, however it stopped, once its interpreter is at the prompt: typed lines belong
  // to the parent again.
  if (exitOnEnd_ && !parent_.expired()) {
    ReturnToParent();
    return;
  }
  if (IsRemote()) {
    needsPrompt_ = false;
    return;
  }
  (void)WaitForWorld();
  auto [text, hasText] = GetHUDLayerByID("TEXT");
  if (hasText && text && text->Control) apple2helpers::TextShowCursor(*this);
  if (IsRunning() || IsRunningDirect() || settings::PBState[static_cast<size_t>(memIndex_)]) return;
  const int64_t columns = std::max<int64_t>(1, dialect_->GetColumns(*this));
  const int64_t rows = dialect_->GetRows(*this);
  if (needsPrompt_) {
    const EditorDrawing drawing;
    needsPrompt_ = false;
    if (hasText && text && text->Control) {
      text->Control->NLIN();
      if (!prompt_.empty()) text->Control->Put(static_cast<unsigned char>(prompt_[0]));
      SaveCPOS();
      RedoLine(true, columns, rows, commandBuffer_, insertPos_, -1, -1);
    }
    NewCompletionList();
  }
  const int slot = static_cast<int>(memIndex_);
  if (memory_.KeyBufferSize(slot) == 0) {
    // Said once what was typed has been taken, so the line stays on the screen; the tone sounded at once.
    if (const uint64_t refused = memory_.KeyBufferTakeRefused(slot)) {
      const EditorDrawing drawing;
      RedoLine(false, columns, rows, commandBuffer_, insertPos_, -1, -1);
      PutStr("\r\nKey buffer full: " + std::to_string(refused) + " keys refused\r\n");
      needsPrompt_ = true;
    }
    Wait(5'000'000);
    return;
  }
  // Typed keys come in real time into a buffer of 16 and the executor rests between turns: every key waiting is
  // taken in this turn, up to the end of a line, so quick typing never outruns the turns.
  for (int n = 0; n < memory::cell::KeyBufferLength; n++) {
    const uint64_t code = memory_.KeyBufferGet(slot);
    if (code == 0) return;
    EditKey(code, std::max<int64_t>(1, dialect_->GetColumns(*this)), rows);
    if (code == 10 || code == 13) return;
  }
}

bool Interpreter::AwaitsKey() {
  if (children_) return children_->AwaitsKey();
  const int slot = static_cast<int>(memIndex_);
  return !IsRemote() && !IsRunning() && !IsRunningDirect() && !settings::PBState[static_cast<size_t>(slot)] &&
         !needsPrompt_ && memory_.KeyBufferSize(slot) == 0;
}

bool Interpreter::HasKeysToEdit() {
  if (children_) return children_->HasKeysToEdit();
  const int slot = static_cast<int>(memIndex_);
  return !IsRemote() && !IsRunning() && !IsRunningDirect() && !settings::PBState[static_cast<size_t>(slot)] &&
         memory_.KeyBufferSize(slot) > 0;
}

void Interpreter::EditKey(uint64_t code, int64_t columns, int64_t rows) {
  // The entered line may print to the channel once it runs.
  if (code == 10 || code == 13) {
    EndOfLine(code == 13, columns, rows);
    return;
  }
  const EditorDrawing drawing;
  const int64_t len = commandBuffer_.Length();
  const auto redraw = [&] { RedoLine(true, columns, rows, commandBuffer_, insertPos_, -1, -1); };
  switch (code) {
    case 8:
      NewCompletionList();
      if (len == 0 || insertPos_ == 0) return;
      commandBuffer_.Runes.erase(static_cast<size_t>(std::min(insertPos_, len) - 1), 1);
      insertPos_ = std::min(insertPos_, len) - 1;
      redraw();
      return;
    case 9:
      if (clist_->Size() == 0) return;
      DoCompletion();
      redraw();
      return;
    case 27:
      NewCompletionList();
      redraw();
      return;
    case memory::key::Left:
      if (insertPos_ >= 1) {
        insertPos_--;
        redraw();
      }
      return;
    case memory::key::Right:
      if (clist_->Size() > 0) {
        DoCompletion();
        redraw();
      } else if (insertPos_ < len) {
        insertPos_++;
        redraw();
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
          commandBuffer_ = history_[static_cast<size_t>(histIndex_)];
        }
        insertPos_ = commandBuffer_.Length();
        PutRowBreaks(len, commandBuffer_.Length(), columns);
      }
      RedoLineWithHint(columns, rows);
      return;
    case memory::key::Down:
      if (clist_->Size() > 1) {
        NextCompletion();
      } else if (insertPos_ < len - columns) {
        insertPos_ += columns;
      } else {
        commandBuffer_ = ForwardHistory(commandBuffer_);
        PutRowBreaks(len, commandBuffer_.Length(), columns);
        insertPos_ = commandBuffer_.Length();
      }
      RedoLineWithHint(columns, rows);
      return;
    case memory::key::End:
      insertPos_ = len;
      redraw();
      return;
    case memory::key::Home:
      insertPos_ = 0;
      redraw();
      return;
    case memory::key::Delete:
      NewCompletionList();
      if (insertPos_ >= len) return;
      commandBuffer_.Runes.erase(static_cast<size_t>(insertPos_), 1);
      redraw();
      return;
    case memory::key::ShiftInsert:
    case memory::key::Paste: {
      auto clip = apple2helpers::ReadClipboardPrefix();
      if (!clip.Ok()) return;
      // Typed in as keys where the paste key was, ahead of those typed after it; what the key buffer has no room
      // for, and what the clipboard held past the reader's cap, is refused.
      (void)memory_.KeyBufferInsertRunes(static_cast<int>(memIndex_), apple2helpers::PasteKeys(clip->text),
                                         clip->more);
      return;
    }
    case memory::key::ShiftLeft:
      insertPos_ = wordToLeft(commandBuffer_, static_cast<int>(insertPos_));
      redraw();
      return;
    case memory::key::ShiftRight:
      insertPos_ = wordToRight(commandBuffer_, static_cast<int>(insertPos_));
      redraw();
      return;
    default:
      // A colour key changes the colour of what follows, the line redrawn in it; it is no character of the line.
      if (code >= memory::key::Foreground && code <= memory::key::ColoursEnd) {
        if (code < memory::key::Background) apple2helpers::SetFGColor(*this, code - memory::key::Foreground);
        else apple2helpers::SetBGColor(*this, code - memory::key::Background);
        redraw();
        return;
      }
      if (Ignored(code)) return;
      InsertChar(static_cast<char32_t>(code), columns, rows);
      return;
  }
}

void Interpreter::InsertChar(char32_t ch, int64_t columns, int64_t rows) {
  if (dialect_->IsUpperOnly() && ch >= U'a' && ch <= U'z') ch -= 32;
  if (ch >= U'A' && ch <= U'Z') compupper_ = true;
  if (ch >= U'a' && ch <= U'z') compupper_ = false;
  const int64_t len = commandBuffer_.Length();
  insertPos_ = std::clamp<int64_t>(insertPos_, 0, len);
  if (insertPos_ < len) {
    commandBuffer_.Runes.insert(static_cast<size_t>(insertPos_), 1, ch);
    for (int64_t n = (len + 2) / columns - len / columns; n > 0; n--) PutStr("\r\n");
  } else {
    commandBuffer_.Runes.push_back(ch);
  }
  insertPos_++;
  UpdateCompletions();
  if (insertPos_ == len + 1 && DrawAppended()) return;
  RedoLineWithHint(columns, rows);
}

void Interpreter::EndOfLine(bool setPrompt, int64_t columns, int64_t rows) {
  {
    const EditorDrawing drawing;
    RedoLine(false, columns, rows, commandBuffer_, insertPos_, -1, -1);
    PutStr("\r\n");
  }
  apple2helpers::Transcribe(runestring::Cast(prompt_.substr(0, 1)).Runes + commandBuffer_.Runes + U"\r\n");
  if (commandBuffer_.Length() == 0) {
    needsPrompt_ = true;
    insertPos_ = 0;
    return;
  }
  if (setPrompt) needsPrompt_ = true;
  const runestring::RuneString line = commandBuffer_;
  const std::string text = line.String();
  if (!settings::DONTLOG.load(std::memory_order_relaxed))
    if (auto conn = api::CONN()) conn->LogMessage("UKL", LoggableLine(text));
  // A typed line can be stopped with the break key, whatever the start or a program left.
  breakable_ = true;
  Parse(text);
  needsPrompt_ = true;
  AddToHistory(line);
  commandBuffer_ = {};
  needsPrompt_ = true;
  insertPos_ = 0;
}

void Interpreter::PutRowBreaks(int64_t oldLength, int64_t newLength, int64_t columns) {
  for (int64_t n = newLength / columns - oldLength / columns; n > 0; n--) PutStr("\r\n");
}

void Interpreter::DoPrompt() {
  if (!prompt_.empty()) PutStr(prompt_.substr(0, 1));
  SaveCPOS();
}

void Interpreter::RedoLine(bool pcursor, int64_t, int64_t, const runestring::RuneString& line, int64_t linepos,
                          int64_t hs, int64_t he) {
  int64_t sx, sy, ex, ey, cw, ch;
  std::tie(sx, sy, ex, ey, cw, ch) = dialect_->GetRealWindow(*this);
  if (sx == ex + 1) {
    apple2helpers::TEXT40(*this);
    std::tie(sx, sy, ex, ey, cw, ch) = dialect_->GetRealWindow(*this);
  }
  const int64_t w = std::max<int64_t>(1, ex - sx + 1);
  const int64_t length = line.Length();
  if (py_ + ch * ((px_ + length * cw) / w) > ey) {
    PutStr("\r");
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
  apple2helpers::TextHideCursor(*this);
  int64_t from = 0, cells = 0;
  if (py_ >= sy) {
    dialect_->SetRealCursorPos(*this, sx, py_);
    DoPrompt();
    dialect_->ClearToBottom(*this);
  } else {
    for (; from < length && viewY(cells) < sy; from++)
      if (TakesCell(line.Runes[static_cast<size_t>(from)])) cells++;
    dialect_->SetRealCursorPos(*this, sx, sy);
    dialect_->ClearToBottom(*this);
    dialect_->SetRealCursorPos(*this, cellX(cells), viewY(cells));
  }
  for (int64_t i = from; i < length; i++) {
    const char32_t r = line.Runes[static_cast<size_t>(i)];
    if (TakesCell(r)) {
      // The cell whose drawing would move the cursor below the window is left out: that would scroll.
      if (shift > 0 && viewY(cells + 1) + ch - 1 > ey) break;
      cells++;
    }
    apple2helpers::SetShade(*this, hs <= i && i <= he ? 3 : 0);
    RealPut(r);
  }
  apple2helpers::SetShade(*this, 0);
  drawn_ = {};
  if (pcursor) {
    dialect_->SetRealCursorPos(*this, cellX(cursorCell), viewY(cursorCell));
    if (cursorCell == linepos && shift == 0) drawn_ = Drawn(length, linepos);
  }
  apple2helpers::TextShowCursor(*this);
}

Interpreter::DrawnLine Interpreter::Drawn(int64_t length, int64_t cursor) {
  const types::TextBuffer& t = apple2helpers::TEXT(*this);
  const auto [sx, sy, ex, ey, cw, ch] = dialect_->GetRealWindow(*this);
  const auto [cx, cy] = dialect_->GetRealCursorPos(*this);
  return {.text = &t,
          .length = length,
          .cursor = cursor,
          .cx = cx,
          .cy = cy,
          .px = px_,
          .py = py_,
          .window = {sx, sy, ex, ey, cw, ch},
          .look = {static_cast<uint64_t>(t.Font), static_cast<uint64_t>(t.Attribute), t.FGColor, t.BGColor, t.Shade}};
}

bool Interpreter::DrawAppended() {
  const int64_t at = commandBuffer_.Length() - 1;
  if (drawn_.length < 0 || drawn_.cursor != at || insertPos_ != at + 1) return false;
  // The screen must still be as the last draw left it: the same buffer, window, colours, cursor and prompt.
  if (Drawn(drawn_.length, drawn_.cursor) != drawn_) return false;
  if (IsDosCommand() || IsNextByteColor()) return false;
  const runestring::RuneString hint = clist_->Size() == 0 ? runestring::RuneString{} : Hint();
  if (!TakesCell(commandBuffer_.Runes.back()) || !std::all_of(hint.Runes.begin(), hint.Runes.end(), TakesCell))
    return false;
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
    PutStr("\r");
    py_ = top;
    dialect_->SetRealCursorPos(*this, drawn_.cx, drawn_.cy - ch);
  }
  apple2helpers::TextHideCursor(*this);
  apple2helpers::SetShade(*this, 0);
  RealPut(commandBuffer_.Runes.back());
  apple2helpers::SetShade(*this, 3);
  for (const char32_t c : hint.Runes) RealPut(c);
  apple2helpers::SetShade(*this, 0);
  // What is left of a longer hint, and the row the scroll brought in, as a whole redraw clears them.
  if (scroll || length < drawn_.length) dialect_->ClearToBottom(*this);
  const int64_t x = px_ + cw * (at + 1) - sx;
  dialect_->SetRealCursorPos(*this, sx + x % w, py_ + ch * (x / w));
  drawn_ = Drawn(length, at + 1);
  apple2helpers::TextShowCursor(*this);
  return true;
}

// Completions.

void Interpreter::NewCompletionList() {
  clist_ = std::make_shared<types::TokenList>();
  clist_->Open = true;
}

runestring::RuneString Interpreter::Hint() {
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

void Interpreter::RedoLineWithHint(int64_t columns, int64_t rows) {
  if (clist_->Size() == 0) {
    RedoLine(true, columns, rows, commandBuffer_, insertPos_, -1, -1);
    return;
  }
  const runestring::RuneString hint = Hint();
  const int64_t at = std::clamp<int64_t>(insertPos_, 0, commandBuffer_.Length());
  runestring::RuneString line = commandBuffer_;
  line.Runes.insert(static_cast<size_t>(at), hint.Runes);
  RedoLine(true, columns, rows, line, insertPos_, insertPos_, insertPos_ + hint.Length());
}

void Interpreter::UpdateCompletions() {
  if (commandBuffer_.Length() == 0 || insertPos_ < commandBuffer_.Length()) return;
  auto [prefix, list] = dialect_->GetCompletions(*this, commandBuffer_, insertPos_);
  cprefix_ = prefix;
  if (list) {
    clist_ = std::move(list);
  } else {
    NewCompletionList();
  }
  cptr_ = 0;
}

void Interpreter::NextCompletion() {
  if (clist_->Size() == 0) return;
  cptr_ = (cptr_ + 1) % clist_->Size();
}

void Interpreter::PrevCompletion() {
  if (clist_->Size() == 0) return;
  cptr_ = cptr_ <= 0 ? clist_->Size() - 1 : cptr_ - 1;
}

void Interpreter::DoCompletion() {
  const runestring::RuneString hint = Hint();
  const int64_t at = std::clamp<int64_t>(insertPos_, 0, commandBuffer_.Length());
  commandBuffer_.Runes.insert(static_cast<size_t>(at), hint.Runes);
  insertPos_ = at + hint.Length();
  NewCompletionList();
}

// History.

void Interpreter::AddToHistory(const runestring::RuneString& cmd) {
  if (history_.empty() || !(history_.back() == cmd)) history_.push_back(cmd);
  histIndex_ = static_cast<int64_t>(history_.size());
}

runestring::RuneString Interpreter::BackHistory(const runestring::RuneString& current) {
  if (histIndex_ < 1) return current;
  histIndex_--;
  return history_[static_cast<size_t>(histIndex_)];
}

runestring::RuneString Interpreter::ForwardHistory(const runestring::RuneString& current) {
  const auto n = static_cast<int64_t>(history_.size());
  if (histIndex_ >= n) return current;
  histIndex_++;
  return histIndex_ < n ? history_[static_cast<size_t>(histIndex_)] : runestring::RuneString{};
}

}  // namespace kestrodyn::interpreter
