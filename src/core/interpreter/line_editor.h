// The line editor at the prompt: the line being typed, its cursor, completions and input history, drawn through
// a narrow screen; with the word stops for the cursor and the form of a typed line that may be logged.
//
//   LineEditor editor(screen, language);  // both outlive the editor
//   editor.SetPromptEnd(x, y);            // where the prompt left the cursor (the owner's SaveCPOS)
//   editor.Key(code, columns);            // one key: the line edited and drawn again
//   editor.Entered(line);                 // at Return, once the owner has run the line
//
// Return, line feed and the paste keys are the owner's: Key leaves the line as it is for them. Only the task
// that owns the editor calls it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/types/token_list.h"
#include "runestring/rune_string.h"

namespace kestrodyn::interpreter {

// The most text one clipboard paste puts into an editor's buffer (the line editor types a paste in as keys).
inline constexpr size_t kMaxPaste = size_t{64} << 10;

// Positions from 1 on that hold a blank.
std::vector<int> getStops(const runestring::RuneString& text);
int wordToLeft(const runestring::RuneString& text, int pos);
int wordToRight(const runestring::RuneString& text, int pos);

// The line with the arguments of the commands that carry passwords (auth.login, auth.register,
// user.changepassword, with or without "@") replaced, so no password reaches a log.
std::string LoggableLine(const std::string& line);

// What a draw of the line depends on beyond the window and the cursor: the text buffer drawn in, its font,
// attribute, colours and shade.
struct TextLook {
  const void* buffer = nullptr;
  std::array<uint64_t, 5> look{};
  bool operator==(const TextLook&) const = default;
};

// The text screen the editor draws on, in the text layer's real cells.
class EditorScreen {
 public:
  // Left, top, right and bottom cell, cell width and height.
  using Window = std::tuple<int64_t, int64_t, int64_t, int64_t, int64_t, int64_t>;
  virtual ~EditorScreen() = default;
  virtual Window GetRealWindow() = 0;
  virtual std::pair<int64_t, int64_t> GetRealCursorPos() = 0;
  virtual void SetRealCursorPos(int64_t x, int64_t y) = 0;
  virtual void ClearToBottom() = 0;
  virtual void PutStr(const std::string& text) = 0;
  virtual void RealPut(char32_t c) = 0;
  virtual void SetShade(uint64_t shade) = 0;
  virtual void SetFGColor(uint64_t colour) = 0;
  virtual void SetBGColor(uint64_t colour) = 0;
  virtual void ShowTextCursor(bool shown) = 0;
  // Makes the 40-column text screen, for a window left empty.
  virtual void TEXT40() = 0;
  // Writes the prompt and saves the cursor after it (SetPromptEnd).
  virtual void DoPrompt() = 0;
  virtual TextLook Look() = 0;
  // Whether RealPut now puts each rune in a cell of its own: no DOS command is being read and no colour byte
  // is due.
  virtual bool PutsInCells() = 0;
};

// The language of the line: its letter case and its completions.
class EditorLanguage {
 public:
  virtual ~EditorLanguage() = default;
  virtual bool IsUpperOnly() = 0;
  // The bytes of every candidate already typed, and the candidates (none: no completion).
  virtual std::pair<int64_t, types::TokenListPtr> GetCompletions(const runestring::RuneString& line, int64_t pos) = 0;
};

class LineEditor {
 public:
  LineEditor(EditorScreen& screen, EditorLanguage& language) : screen_(screen), language_(language) {}
  LineEditor(const LineEditor&) = delete;
  LineEditor& operator=(const LineEditor&) = delete;

  // One key of the key table; columns is at least 1.
  void Key(uint64_t code, int64_t columns);
  // The line ended at Return has run: it joins the history, and a new empty line waits for the next prompt.
  void Entered(const runestring::RuneString& line);
  // An empty line ended: a new prompt follows, and nothing joins the history.
  void EnteredEmpty() {
    needsPrompt_ = true;
    insertPos_ = 0;
  }

  // Draws the prompt and line; runes hs to he (both included) shaded; with pcursor, the cursor at linepos.
  void RedoLine(bool pcursor, const runestring::RuneString& line, int64_t linepos, int64_t hs, int64_t he);
  void Redraw() { RedoLine(true, buffer_, insertPos_, -1, -1); }
  // The line as it is left at its end: no hint, the cursor where the drawing ended.
  void DrawWithoutCursor() { RedoLine(false, buffer_, insertPos_, -1, -1); }

  const runestring::RuneString& Buffer() const { return buffer_; }
  void SetBuffer(const runestring::RuneString& buffer) {
    buffer_ = buffer;
    drawn_ = {};
  }
  int64_t GetInsertPos() const { return insertPos_; }
  bool NeedsPrompt() const { return needsPrompt_; }
  void SetNeedsPrompt(bool needs) { needsPrompt_ = needs; }
  void SetPromptEnd(int64_t x, int64_t y) {
    px_ = x;
    py_ = y;
  }

  // The current completion candidates (an empty list when there are none).
  const types::TokenList& GetCompletionList() const { return *clist_; }
  void NewCompletionList();
  void UpdateCompletions();
  void NextCompletion();
  void PrevCompletion();
  void DoCompletion();

  void AddToHistory(const runestring::RuneString& cmd);
  runestring::RuneString BackHistory(const runestring::RuneString& current);
  runestring::RuneString ForwardHistory(const runestring::RuneString& current);

 private:
  void InsertChar(char32_t ch, int64_t columns);
  void PutRowBreaks(int64_t oldLength, int64_t newLength, int64_t columns);
  runestring::RuneString Hint();
  void RedoLineWithHint();
  // Draws a rune just typed at the end of the line, and its hint, where the last draw left the cursor; false when
  // only a whole redraw gives the same screen.
  bool DrawAppended();

  EditorScreen& screen_;
  EditorLanguage& language_;
  runestring::RuneString buffer_;
  int64_t insertPos_ = 0;  // 0 to the buffer's length
  // The real cursor just after the prompt.
  int64_t px_ = 0, py_ = 0;
  std::vector<runestring::RuneString> history_;
  int64_t histIndex_ = 0;  // the history's size when no entry is recalled
  bool needsPrompt_ = true;
  types::TokenListPtr clist_ = std::make_shared<types::TokenList>();
  int64_t cprefix_ = 0, cptr_ = 0;  // bytes of every candidate typed; the current candidate
  bool compupper_ = false;          // the hint in capitals, after a capital letter
  // What the last draw left on the screen, so a key typed at the end of the line draws only what changed.
  // Length -1: unknown, the next draw redraws the line.
  struct DrawnLine {
    TextLook look;
    int64_t length = -1;  // runes drawn after the prompt, the hint included
    int64_t cursor = 0;   // the cursor's index in them; every rune before it took one cell
    int64_t cx = 0, cy = 0, px = 0, py = 0;
    EditorScreen::Window window{};
    bool operator==(const DrawnLine&) const = default;
  };
  DrawnLine drawn_;
  DrawnLine Drawn(int64_t length, int64_t cursor);
};

}  // namespace kestrodyn::interpreter
