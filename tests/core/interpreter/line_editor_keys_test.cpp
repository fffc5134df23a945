// The line editor on its own: keys to line, cursor and what is drawn, on a fake screen of one-cell runes.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/interpreter/line_editor.h"
#include "core/memory/key_codes.h"

namespace kestrodyn::interpreter::testing {
namespace {

using runestring::RuneString;
namespace key = memory::key;

// Drives the line editor key by key with no interpreter behind it, and checks the line, the cursor
// and the cells drawn. EditorOwner holds one fake that serves as both screen and language, feeds
// it keys through Type, and plays the interpreter's part at Return. CheckKeys builds a fresh owner
// for each table row, so no history or screen content passes from one case to the next. The fake
// must know its editor before the first prompt, because drawing the prompt tells the editor where
// its line begins.
constexpr int64_t kColumns = 40;

// A 40 x 24 window of cells that records each rune and its shade; "\r" through PutStr starts a new row (LF
// alone moves nothing), and the bottom row scrolls. The language side offers the candidates the test sets.
class FakeEditorScreen final : public EditorScreen, public EditorLanguage {
 public:
  static constexpr int kRows = 24;
  // The defaults make a blank, unshaded cell, so clearing and scrolling can reset cells by
  // value-initialising them.
  struct Cell {
    char32_t rune = U' ';
    uint64_t shade = 0;
  };

  // The corners are inclusive and a cell measures 1 by 1, so the window is 0..39 by 0..23 and
  // cursor positions are plain cell indexes.
  Window GetRealWindow() override { return {0, 0, kColumns - 1, kRows - 1, 1, 1}; }
  std::pair<int64_t, int64_t> GetRealCursorPos() override { return {x, y}; }
  void SetRealCursorPos(int64_t nx, int64_t ny) override {
    x = nx;
    y = ny;
  }
  // Blanks from the cursor's cell to the end of the screen and leaves the cursor where it is. It
  // counts as a draw even when the cells were blank already.
  void ClearToBottom() override {
    draws++;
    for (int64_t at = y * kColumns + x; at < kColumns * kRows; at++) cells[static_cast<size_t>(at)] = {};
  }
  // Only CR has an effect; other characters are dropped and nothing is added to draws. Text has to
  // come through RealPut to show up in a row.
  void PutStr(const std::string& text) override {
    for (char c : text)
      if (c == '\r') NewRow();
  }
  void RealPut(char32_t c) override {
    draws++;
    cells[static_cast<size_t>(y * kColumns + x)] = {c, shade};
    // Wraps as soon as column 39 is filled, so x stays below 40 and the next put has a valid
    // index. After the one-cell prompt, 39 runes fit on the first row and the 40th opens the next.
    if (++x == kColumns) NewRow();
  }
  void SetShade(uint64_t s) override { shade = s; }
  void SetFGColor(uint64_t c) override { fg = c; }
  void SetBGColor(uint64_t c) override { bg = c; }
  void ShowTextCursor(bool) override {}
  void TEXT40() override {}
  // The prompt goes through RealPut, so it occupies a cell and x is already past it when
  // SetPromptEnd is told where the line starts. promptRow is noted here and does not follow a
  // later scroll, so row checks suit lines that stay on the screen.
  void DoPrompt() override {
    RealPut(U']');
    promptRow = y;
    editor->SetPromptEnd(x, y);
  }
  TextLook Look() override { return {.buffer = this, .look = {0, 0, fg, bg, shade}}; }
  bool PutsInCells() override { return true; }

  bool IsUpperOnly() override { return upperOnly; }
  // Ignores the line and the position and offers the test's candidates every time. The number
  // returned is how much of a candidate counts as typed: with PRINT and 2, the hint is the last
  // three letters. Without candidates it is 0, whatever prefix holds.
  std::pair<int64_t, types::TokenListPtr> GetCompletions(const RuneString&, int64_t) override {
    asked++;
    auto list = std::make_shared<types::TokenList>();
    for (const auto& c : candidates) list->Push(types::NewToken(types::TokenType::KEYWORD, c));
    return {candidates.empty() ? 0 : prefix, list};
  }

  // Row y as text, shaded runs in brackets, trailing blanks cut.
  std::string Row(int64_t row) const {
    std::string out;
    bool inShade = false;
    for (int64_t col = 0; col < kColumns; col++) {
      const Cell& c = cells[static_cast<size_t>(row * kColumns + col)];
      // A bracket is written only where shading starts or stops; the assignment flips the state
      // and picks the bracket at once. The unshaded prompt followed by pr and a shaded int reads
      // "]pr[int]", where the first bracket is the prompt itself.
      if ((c.shade != 0) != inShade) out += (inShade = !inShade) ? '[' : ']';
      out += c.rune < 127 ? static_cast<char>(c.rune) : '?';
    }
    if (inShade) out += ']';
    // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is an
    // empty string.
    return out.substr(0, out.find_last_not_of(' ') + 1);
  }

  // Set by EditorOwner's constructor; DoPrompt uses it without a null check.
  LineEditor* editor = nullptr;
  // Row by row: the cell at x, y has index y * kColumns + x.
  std::vector<Cell> cells = std::vector<Cell>(kColumns * kRows);
  int64_t x = 0, y = 0, promptRow = 0;
  uint64_t shade = 0, fg = 0, bg = 0;
  // Counts RealPut and ClearToBottom calls. Cursor moves, shade and colour changes leave it alone,
  // so a key that only moves the cursor without redrawing would count as drawing nothing.
  int draws = 0;
  bool upperOnly = false;
  std::vector<std::string> candidates;
  int64_t prefix = 0;
  int asked = 0;

 private:
  // Past the bottom, the first 40 cells are erased and 40 blank ones appended, so the contents
  // move up one row while y stays at 23.
  void NewRow() {
    x = 0;
    if (++y < kRows) return;
    y = kRows - 1;
    cells.erase(cells.begin(), cells.begin() + kColumns);
    cells.resize(kColumns * kRows);
  }
};

// The owner's part, as the interpreter plays it: the prompt on a new row, and Return running the line.
class EditorOwner {
 public:
  EditorOwner() {
    screen.editor = &editor;
    Prompt();
  }
  // DoPrompt comes before Redraw because it sets the place the line is drawn from. The new row is
  // skipped at column 0, so the row opened by Return is not followed by an empty one.
  void Prompt() {
    if (screen.x != 0) screen.PutStr("\r");
    screen.DoPrompt();
    editor.Redraw();
    editor.NewCompletionList();
    editor.SetNeedsPrompt(false);
  }
  // Each key in turn; CR ends the line and a new prompt follows.
  void Type(const std::u32string& keys) {
    for (char32_t k : keys) {
      // Taken anew for each key, so LastKeyDrew speaks of the last key alone. For a CR that
      // includes the new prompt.
      drawsBefore = screen.draws;
      if (k != U'\r') {
        editor.Key(k, kColumns);
        continue;
      }
      editor.DrawWithoutCursor();
      screen.PutStr("\r\n");
      // An empty line takes its own path, which keeps it out of the history: after "A", Return,
      // Return, going Up twice still gives A.
      if (editor.Buffer().Length() == 0)
        editor.EnteredEmpty();
      else
        editor.Entered(editor.Buffer());
      Prompt();
    }
  }
  bool LastKeyDrew() const { return screen.draws != drawsBefore; }

  FakeEditorScreen screen;
  // The same object is passed as screen and as language. It is declared before the editor so that
  // it is constructed first and destroyed last.
  LineEditor editor{screen, screen};
  int drawsBefore = 0;
};

// The tables use designated initialisers, which must follow the order of these fields; a new field
// needs a default if existing cases are to stay as they are.
struct KeyCase {
  const char* name;
  std::u32string keys;
  std::u32string line;
  int64_t cursor;
  std::string row = "";                // the prompt's row as drawn; empty: not looked at
  std::optional<bool> lastKeyDraws{};  // whether the last key drew anything
  std::vector<std::string> candidates{};
  int64_t prefix = 0;
  bool upperOnly = false;
};

void CheckKeys(const KeyCase& c) {
  SCOPED_TRACE(c.name);
  EditorOwner o;
  // Set after the constructor has already prompted, so these settings act from the first key on.
  o.screen.candidates = c.candidates;
  o.screen.prefix = c.prefix;
  o.screen.upperOnly = c.upperOnly;
  o.Type(c.keys);
  EXPECT_EQ(o.editor.Buffer().Runes, c.line);
  EXPECT_EQ(o.editor.GetInsertPos(), c.cursor);
  if (!c.row.empty()) EXPECT_EQ(o.screen.Row(o.screen.promptRow), c.row);
  if (c.lastKeyDraws) EXPECT_EQ(o.LastKeyDrew(), *c.lastKeyDraws);
}

// The key's code as a one-rune string, to build key sequences with.
std::u32string KeyOf(int32_t code) { return std::u32string(1, static_cast<char32_t>(code)); }
// Strings rather than single codes, so that sequences join with +. With a bare char32_t, kLeft +
// U"X" would be pointer arithmetic. The word moves are Shift with the arrows.
const std::u32string kHome = KeyOf(key::Home), kEnd = KeyOf(key::End), kLeft = KeyOf(key::Left),
                     kRight = KeyOf(key::Right), kUp = KeyOf(key::Up), kDown = KeyOf(key::Down),
                     kDelete = KeyOf(key::Delete), kWordLeft = KeyOf(key::ShiftLeft),
                     kWordRight = KeyOf(key::ShiftRight), kBackspace = KeyOf(key::Backspace), kTab = KeyOf(key::Tab),
                     kEscape = KeyOf(key::Escape);

// Two sums behind the cursors. In "AX CD EF" the words start at 0, 3 and 6, so word left from 8
// gives 6, then 3, while word right from the blank at 2 skips 3 and lands on 6. In the 45-rune
// line a row is 40 cells, so Up takes 45 to 5 and Down brings it back.
TEST(LineEditorKeys, EditingKeys) {
  const KeyCase cases[] = {
      {.name = "typed runes echo after the prompt",
       .keys = U"PRINT 1",
       .line = U"PRINT 1",
       .cursor = 7,
       .row = "]PRINT 1"},
      {.name = "Home", .keys = U"AB" + kHome, .line = U"AB", .cursor = 0, .lastKeyDraws = true},
      {.name = "End", .keys = U"AB" + kHome + kEnd, .line = U"AB", .cursor = 2},
      {.name = "Backspace at position 0 changes nothing and draws nothing",
       .keys = U"AB" + kHome + kBackspace,
       .line = U"AB",
       .cursor = 0,
       .lastKeyDraws = false},
      {.name = "Backspace on an empty line", .keys = kBackspace, .line = U"", .cursor = 0, .lastKeyDraws = false},
      {.name = "Backspace at the end", .keys = U"ABC" + kBackspace, .line = U"AB", .cursor = 2, .row = "]AB"},
      {.name = "Backspace inside the line",
       .keys = U"ABC" + kLeft + kBackspace,
       .line = U"AC",
       .cursor = 1,
       .row = "]AC"},
      {.name = "Ctrl-C, Alt+F and Ctrl+Shift+A are ignored",
       .keys = U"AB" + KeyOf(key::Break) + KeyOf(key::AltF) + KeyOf(key::CtrlShiftA),
       .line = U"AB",
       .cursor = 2,
       .lastKeyDraws = false},
      {.name = "Escape keeps the line and redraws it",
       .keys = U"AB" + kEscape,
       .line = U"AB",
       .cursor = 2,
       .lastKeyDraws = true},
      {.name = "the paste keys and a line feed are the owner's",
       .keys = U"A" + KeyOf(key::ShiftInsert) + KeyOf(key::Paste) + KeyOf(key::LineFeed),
       .line = U"A",
       .cursor = 1,
       .lastKeyDraws = false},
      {.name = "Delete under the cursor", .keys = U"AB" + kHome + kDelete, .line = U"B", .cursor = 0, .row = "]B"},
      {.name = "Delete past the end", .keys = U"AB" + kDelete, .line = U"AB", .cursor = 2, .lastKeyDraws = false},
      {.name = "Insert, F2 and the other special keys are ignored",
       .keys = U"A" + KeyOf(key::Insert) + KeyOf(key::F2) + KeyOf(key::PageUp),
       .line = U"A",
       .cursor = 1,
       .lastKeyDraws = false},
      {.name = "a rune past the special keys is a character",
       .keys = U"\U0001F600",
       .line = U"\U0001F600",
       .cursor = 1},
      {.name = "a code past the last rune is ignored", .keys = U"A" + KeyOf(0x110000), .line = U"A", .cursor = 1},
      {.name = "Left and a rune inserted", .keys = U"AB" + kLeft + U"X", .line = U"AXB", .cursor = 2, .row = "]AXB"},
      {.name = "Left at position 0 draws nothing",
       .keys = U"A" + kHome + kLeft,
       .line = U"A",
       .cursor = 0,
       .lastKeyDraws = false},
      {.name = "Right inside the line", .keys = U"AB" + kHome + kRight, .line = U"AB", .cursor = 1},
      {.name = "Right at the end stays", .keys = U"AB" + kRight, .line = U"AB", .cursor = 2, .lastKeyDraws = false},
      {.name = "word left", .keys = U"AX CD EF" + kWordLeft, .line = U"AX CD EF", .cursor = 6},
      {.name = "word left twice", .keys = U"AX CD EF" + kWordLeft + kWordLeft, .line = U"AX CD EF", .cursor = 3},
      {.name = "word left twice, word right",
       .keys = U"AX CD EF" + kWordLeft + kWordLeft + kWordRight,
       .line = U"AX CD EF",
       .cursor = 6},
      {.name = "word right from a blank goes to the word after the next",
       .keys = U"AX CD EF" + kHome + kRight + kRight + kWordRight,
       .line = U"AX CD EF",
       .cursor = 6},
      {.name = "lower case kept", .keys = U"print", .line = U"print", .cursor = 5},
      {.name = "an upper-case-only language stores capitals",
       .keys = U"print",
       .line = U"PRINT",
       .cursor = 5,
       .row = "]PRINT",
       .upperOnly = true},
      {.name = "Up inside a long line goes one row up",
       .keys = std::u32string(45, U'Q') + kUp,
       .line = std::u32string(45, U'Q'),
       .cursor = 5},
      {.name = "Down on the last row goes to the end",
       .keys = std::u32string(45, U'Q') + kUp + kDown,
       .line = std::u32string(45, U'Q'),
       .cursor = 45},
  };
  for (const KeyCase& c : cases) CheckKeys(c);
}

// The colour is the offset from the key's base code: Foreground + 12 sets 12. The final check
// covers the background key only, as it is the last one typed.
TEST(LineEditorKeys, ColourKeysColourWhatFollowsAndStayOutOfTheLine) {
  EditorOwner o;
  o.Type(U"AB" + KeyOf(key::Foreground + 12) + KeyOf(key::Background + 2));
  EXPECT_EQ(o.editor.Buffer().Runes, U"AB");
  EXPECT_EQ(o.editor.GetInsertPos(), 2);
  EXPECT_EQ(o.screen.fg, 12u);
  EXPECT_EQ(o.screen.bg, 2u);
  EXPECT_TRUE(o.LastKeyDrew()) << "the line is drawn again in the new colours";
}

// The hint is the candidate without its first prefix runes, in the case of the last letter typed.
// For "]GX[TOO]", Left puts the cursor between G and O, X makes GXO, and the hint TO left from
// "GO" is drawn at the cursor, followed by the line's own O, shaded as well.
TEST(LineEditorKeys, CompletionHints) {
  const std::vector<std::string> print = {"PRINT"}, go = {"GOTO", "GOSUB"};
  const KeyCase cases[] = {
      {.name = "the hint in lower case after a lower-case letter",
       .keys = U"pr",
       .line = U"pr",
       .cursor = 2,
       .row = "]pr[int]",
       .candidates = print,
       .prefix = 2},
      {.name = "the hint in capitals after a capital",
       .keys = U"PR",
       .line = U"PR",
       .cursor = 2,
       .row = "]PR[INT]",
       .candidates = print,
       .prefix = 2},
      {.name = "Tab accepts the hint",
       .keys = U"pr" + kTab,
       .line = U"print",
       .cursor = 5,
       .row = "]print",
       .candidates = print,
       .prefix = 2},
      {.name = "Right accepts the hint",
       .keys = U"pr" + kRight,
       .line = U"print",
       .cursor = 5,
       .candidates = print,
       .prefix = 2},
      {.name = "Escape drops the hint",
       .keys = U"pr" + kEscape,
       .line = U"pr",
       .cursor = 2,
       .row = "]pr",
       .candidates = print,
       .prefix = 2},
      {.name = "Tab with no candidates does nothing",
       .keys = U"pr" + kTab,
       .line = U"pr",
       .cursor = 2,
       .lastKeyDraws = false},
      {.name = "a prefix past the candidate leaves no hint",
       .keys = U"P" + kTab,
       .line = U"P",
       .cursor = 1,
       .row = "]P",
       .candidates = print,
       .prefix = 40},
      {.name = "two candidates: the first",
       .keys = U"GO",
       .line = U"GO",
       .cursor = 2,
       .row = "]GO[TO]",
       .candidates = go,
       .prefix = 2},
      {.name = "Down: the second",
       .keys = U"GO" + kDown,
       .line = U"GO",
       .cursor = 2,
       .row = "]GO[SUB]",
       .candidates = go,
       .prefix = 2},
      {.name = "Down twice: the first again",
       .keys = U"GO" + kDown + kDown,
       .line = U"GO",
       .cursor = 2,
       .row = "]GO[TO]",
       .candidates = go,
       .prefix = 2},
      {.name = "Up from the first: the last",
       .keys = U"GO" + kUp,
       .line = U"GO",
       .cursor = 2,
       .row = "]GO[SUB]",
       .candidates = go,
       .prefix = 2},
      {.name = "a hint inside the line shades the rune after it too",
       .keys = U"GO" + kLeft + U"X",
       .line = U"GXO",
       .cursor = 2,
       .row = "]GX[TOO]",
       .candidates = go,
       .prefix = 2},
      {.name = "one candidate: Up moves in the line, the hint stays",
       .keys = U"pr" + kUp,
       .line = U"pr",
       .cursor = 2,
       .row = "]pr[int]",
       .candidates = print,
       .prefix = 2},
  };
  for (const KeyCase& c : cases) CheckKeys(c);
}

TEST(LineEditorKeys, TypingInsideTheLineAsksForNoCompletions) {
  EditorOwner o;
  o.screen.candidates = {"GOTO"};
  o.Type(U"GO");
  const int asked = o.screen.asked;
  // The count runs from the owner's construction, so the first prompt is covered by this 2 along
  // with the two keys.
  EXPECT_EQ(asked, 2);
  o.Type(kLeft + U"X");
  EXPECT_EQ(o.screen.asked, asked);
}

// The second RUN repeats the entry just before it and is not stored again, which leaves RUN, LIST,
// RUN. The later RUN is stored because LIST lies between.
TEST(LineEditorKeys, History) {
  const std::u32string lines = U"RUN\rRUN\rLIST\rRUN\r";
  const KeyCase cases[] = {
      {.name = "Up: the newest", .keys = lines + kUp, .line = U"RUN", .cursor = 3, .row = "]RUN"},
      {.name = "Up twice: the one before", .keys = lines + kUp + kUp, .line = U"LIST", .cursor = 4},
      {.name = "three entries; at the oldest the line stays",
       .keys = lines + kUp + kUp + kUp + kUp,
       .line = U"RUN",
       .cursor = 3},
      {.name = "Down after the oldest",
       .keys = lines + kUp + kUp + kUp + kUp + kDown + kDown,
       .line = U"RUN",
       .cursor = 3},
      {.name = "Down past the newest: an empty line",
       .keys = lines + kUp + kUp + kUp + kUp + kDown + kDown + kDown,
       .line = U"",
       .cursor = 0},
      {.name = "Down again keeps it", .keys = lines + kUp + kDown + kDown, .line = U"", .cursor = 0},
      {.name = "Down with nothing recalled keeps the line", .keys = lines + U"AB" + kDown, .line = U"AB", .cursor = 2},
      {.name = "an empty line joins no history", .keys = U"A\r\r" + kUp + kUp, .line = U"A", .cursor = 1},
      {.name = "a line entered leaves an empty one", .keys = U"A\r", .line = U"", .cursor = 0, .row = "]"},
  };
  for (const KeyCase& c : cases) CheckKeys(c);

  EditorOwner o;
  o.Type(U"AB");
  // Called without the prompt that Type would add, so NeedsPrompt can be seen before the owner
  // clears it. AB also becomes the oldest entry for the walk below.
  o.editor.Entered(o.editor.Buffer());
  EXPECT_TRUE(o.editor.NeedsPrompt());
  EXPECT_EQ(o.editor.Buffer().Length(), 0);
  EXPECT_EQ(o.editor.GetInsertPos(), 0);
  o.Type(lines);
  EXPECT_EQ(o.editor.BackHistory(RuneString{}).String(), "RUN");
  EXPECT_EQ(o.editor.BackHistory(RuneString{}).String(), "LIST");
  EXPECT_EQ(o.editor.BackHistory(RuneString{}).String(), "RUN");
  EXPECT_EQ(o.editor.BackHistory(RuneString{}).String(), "AB");
  // The argument is what comes back when nothing older is left; X could not come from the history.
  // The walk stays on AB, so the step forward gives the RUN entered right after it.
  EXPECT_EQ(o.editor.BackHistory(runestring::Cast("X")).String(), "X") << "before the oldest";
  EXPECT_EQ(o.editor.ForwardHistory(RuneString{}).String(), "RUN");
}

}  // namespace
}  // namespace kestrodyn::interpreter::testing
