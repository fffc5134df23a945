// The full-screen editor and list viewer on one slot's text screen: a document of stored lines with colour codes
// among their characters, a cursor with scroll offsets, a selection, a cut buffer, an undo history and key hooks.
//
//   apple2helpers::TEXTMAX(ent);                              // the editor counts in 80 x 48 cells
//   auto e = NewCoreEdit(ent, "Title", text, true, false);     // mutable, no cursor bar
//   e->RegisterCommand(memory::key::CtrlShift('Q'), "Quit", true, [](CoreEdit& e) { e.Done(); });
//   e->SetEventHandler(&listener);                             // optional: sees every key first
//   e->Run();                                                  // returns when a hook or listener calls Done
//   std::string back = e->GetText();                           // lines joined by CR LF, colour codes kept
//
// Run polls the slot's key buffer and ends early when the slot is asked to restart, as do the prompts of
// core_edit_prompts.cpp. Its key handling and drawing hold Lock(): a task of the caller that works on the same
// editor (the catalog's key repeat) takes it too.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/editor/core_edit_listener.h"
#include "runestring/rune_string.h"

namespace kestrodyn::interfaces {
class Interpretable;
}

namespace kestrodyn::editor {

// A decoded line: the visible characters and one colour value each.
struct HRec {
  runestring::RuneString Data{};
  runestring::RuneString Colour{};
};

// Colour value of a character: bits 0-3 foreground, 4-7 background, 0x100 inverse, 16-18 shade.
constexpr uint32_t kColourInverse = 0x100;
// The attribute codes of a stored line.
constexpr char32_t kCodeForeground = 0xE100;  // + colour 0-15
constexpr char32_t kCodeBackground = 0xE110;  // + colour 0-15
constexpr char32_t kCodeShade = 0xE120;       // + shade 0-7
constexpr char32_t kCodeInverse = 0xE200;
constexpr char32_t kCodeRawColour = 6;        // the next character is the colour value itself
// Columns of a line the cursor can reach.
constexpr int64_t kMaxColumns = 1024;

class CoreEdit;
using CoreEditFunc = std::function<void(CoreEdit&)>;

struct CoreEditHook {
  int32_t Key = 0;
  std::string Description{};
  CoreEditFunc Hook{};
  bool Visible = false;

  // The footer label of the key and the description.
  std::pair<std::string, std::string> GetShortcutInfo() const;
};

using CoreEditHooks = std::map<int32_t, CoreEditHook>;
using SharedLine = std::shared_ptr<const runestring::RuneString>;

// One undo record: the document and cursor as they were before a change. Lines that did not change are shared
// with the neighbouring records.
struct EditorLineChange {
  std::vector<SharedLine> Lines{};
  int64_t Line = 0, Column = 0, Hoffset = 0, Voffset = 0;
  // What this record added to the history's memory.
  size_t Bytes = 0;
};

// One entry of GridChooser.
struct GridItem {
  int64_t FG = 0, BG = 0, ID = 0;
  std::string Label{};
};

class CoreEdit {
 public:
  // The history keeps its newest records within this many bytes.
  static constexpr size_t kUndoBytes = 32u << 20;

  CoreEdit() = default;
  CoreEdit(const CoreEdit&) = delete;
  CoreEdit& operator=(const CoreEdit&) = delete;

  bool Mutable = false;
  int64_t Line = 0;
  int64_t Column = 0;
  int64_t Width = 0;
  std::vector<runestring::RuneString> Content{runestring::RuneString{}};
  int64_t ReservedBot = 2;
  int64_t Hoffset = 0;
  CoreEditListener* EventHandler = nullptr;
  bool Highlight = false;
  std::string Title;
  std::string SubTitle;
  int64_t ReservedRight = 0;
  interfaces::Interpretable* Int = nullptr;
  int64_t ReservedTop = 1;
  int64_t ReservedLeft = 0;
  int64_t Height = 0;
  int64_t Voffset = 0;
  bool Running = true;
  bool CursorScrollWindow = false;
  int64_t FGColor = 15, BGColor = 0;
  int64_t Shade = 0;
  int64_t InsFGColor = 0, InsBGColor = 0;
  bool ShowColor = false;
  bool ShowOverwrite = false;
  bool Overwrite = false;
  int64_t Inverse = 0;
  std::string SearchTerm;
  bool Changed = false;
  int64_t BarFG = 0, BarBG = 15;
  int64_t SelFG = 0, SelBG = 15;
  CoreEditHooks Hooks;
  int64_t LastCutLine = -1;
  std::vector<runestring::RuneString> CutBuffer;
  void* Parent = nullptr;  // the caller's own object; never read here
  int64_t SelStartCol = 0, SelStartLine = 0, SelEndCol = 0, SelEndLine = 0;
  bool SelMode = false;
  bool SelRect = false;
  std::vector<EditorLineChange> UndoBuffer;
  int64_t UndoPointer = 0;
  bool UndoIgnore = false;
  bool ShowSwatch = false;
  uint64_t MX = 0, MY = 99;
  bool MBL = false, MBR = false;
  bool MouseMoved = false;
  std::function<HRec(int64_t, const runestring::RuneString&)> UserProcessHighlight;
  std::function<runestring::RuneString(int64_t, const HRec&)> UserRecombine;
  bool CursorHidden = false;

  // Model (core_edit.cpp).
  void SetText(std::string_view text);
  std::string GetText() const;
  const std::vector<runestring::RuneString>& GetContent() const { return Content; }
  std::vector<runestring::RuneString> GetRawContent();
  int64_t GetLineLength(int64_t line);
  int64_t GetLine() const { return Line; }
  int64_t GetColumn() const { return Column; }
  void Done() { Running = false; }
  void SetEventHandler(CoreEditListener* listener) { EventHandler = listener; }
  void SetFGColor(int64_t c) { InsFGColor = c; }
  void SetBGColor(int64_t c) { InsBGColor = c; }
  int64_t GetFGColor() const { return InsFGColor; }
  int64_t GetBGColor() const { return InsBGColor; }
  void SetShade(int64_t s) { Shade = s & 7; }
  int64_t GetShade() const { return Shade; }
  void ToggleInverse() { std::swap(FGColor, BGColor); }
  // The document's, the bars' and the cursor line's colours at once.
  void SetColours(int64_t fg, int64_t bg, int64_t barFG, int64_t barBG, int64_t selFG, int64_t selBG) {
    FGColor = fg;
    BGColor = bg;
    BarFG = barFG;
    BarBG = barBG;
    SelFG = selFG;
    SelBG = selBG;
  }
  HRec ProcessHighlight(int64_t line, const runestring::RuneString& stored);
  runestring::RuneString Recombine(int64_t line, const HRec& rec);
  // The visible hooks of the map (the editor's own when none is given) in key order.
  std::vector<std::pair<std::string, std::string>> GetShortcutInfo(const CoreEditHooks* hooks = nullptr) const;

  // Cursor steps and moves, in normal or scroll-window mode.
  void CursorLeft();
  void CursorRight();
  void CursorUp();
  void CursorDown();
  void CursorPageUp();
  void CursorPageDown();
  void CursorHome();
  void CursorEnd();
  void CheckSel();

  // Drawing.
  void Display();
  void DisplayHeader();
  void DisplayContent();
  void DisplayFooter();
  void PositionCursor();

  // The loop (core_edit_loop.cpp).
  int Run();
  void RegisterCommand(int32_t key, const std::string& description, bool visible, CoreEditFunc hook);
  // The editor's own key map.
  void OnEditorKeypress(int32_t key);
  void InitMouse();
  bool ReadMouse();
  // A change of buttons, then a move, each reported when it differs from the last reported.
  bool ReportMouse(uint64_t x, uint64_t y, bool left, bool right);
  bool CheckScroll();
  // Held by Run around key handling and drawing; recursive, so hooks and listeners may draw.
  std::unique_lock<std::recursive_mutex> Lock() { return std::unique_lock(mu_); }

  // Editing (core_edit_ops.cpp).
  void CursorInsertChar(char32_t ch);
  void CursorOverwriteChar(char32_t ch);
  void CursorCarriageReturn();
  void CursorBackspace();
  void CursorTab() {}
  void InsertLine(int64_t n);
  void DeleteCurrentLine();
  void CutLine();
  void UncutLines();
  void Empty();
  void Push();
  void Undo();
  void Redo();
  void Pop();
  void SelectMode(bool on);
  bool InSelection(int64_t line, int64_t column) const;
  void CopySelection();
  void DelSelection();
  void Paste();
  std::pair<int64_t, int64_t> SearchForward(const std::string& term);
  void ReplaceAll(const std::string& term, const std::string& replacement);
  void GotoLine(int64_t n);
  void GotoColumn(int64_t n);
  void FindNextStart(int64_t position, char32_t ch);
  int64_t CountLinesToTop(const std::string& pattern);

  // Prompts (core_edit_prompts.cpp). A slot restart cuts each wait short: GetCRTLine returns what was typed,
  // GetCRTKey -1, Choice a hook with key 0, GridChooser and ShowKeymap -1.
  std::string GetCRTLine(const std::string& prompt);
  std::string PromptString(const std::string& prompt, const std::string& fallback);
  int64_t GetCRTKey();
  CoreEditHook Choice(const std::string& prompt, const CoreEditHooks& hooks);
  int64_t GridChooser(const std::string& title, const std::vector<GridItem>& items, int64_t mx, int64_t my, int64_t cw,
                      int64_t ch);
  int64_t ShowKeymap(const std::string& text, int64_t mx, int64_t my);

 private:
  int Slot() const;
  bool RestartRequested() const;
  // Repeats a step until done() or until the step no longer moves anything.
  template <class Step, class Until>
  void Repeat(Step step, Until done) {
    while (!done()) {
      const int64_t l = Line, c = Column, h = Hoffset, v = Voffset;
      step();
      if (l == Line && c == Column && h == Hoffset && v == Voffset) return;
    }
  }
  // Steps toward the target until the cursor field reaches it or stops moving.
  void Approach(const int64_t& at, int64_t target, void (CoreEdit::*forward)(), void (CoreEdit::*back)());
  // Brings the cursor back onto an existing line.
  void ClampCursor();
  // Scroll offsets that keep the cursor shown, after it was placed directly.
  void ShowCursorCell();
  // The plain characters of a line in lower case, into a buffer the caller keeps.
  void PlainLower(int64_t line, std::u32string& out);
  uint32_t TypingColour() const;
  uint32_t FillColour() const;
  // Puts the characters in at the cursor one after the other, as typing does, but in order past the last
  // column; returns where the next one would go.
  int64_t PutRun(const HRec& run, bool overwrite);
  // One typed character; at the last column it is refused with the error beep.
  void TypeChar(char32_t ch, bool overwrite);
  // Splits the cursor line at position, then moves to the start of the new line.
  void SplitLine(int64_t position);
  void DrawHookBar(const CoreEditHooks& hooks);
  SharedLine ShareLine(size_t index);
  void Restore(const EditorLineChange& rec);

  std::recursive_mutex mu_;
  // The lines of the newest record made or restored, for sharing with the next.
  std::vector<SharedLine> lastLines_;
  size_t undoBytes_ = 0;
};

std::unique_ptr<CoreEdit> NewCoreEdit(interfaces::Interpretable& ent, const std::string& title,
                                      const std::string& content, bool isMutable, bool highlight);

}  // namespace kestrodyn::editor
