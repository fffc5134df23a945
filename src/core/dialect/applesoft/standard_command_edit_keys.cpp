// EDIT's key handlers, its colour and character choosers and the key-map view, bound as editor hooks.
#include <algorithm>
#include <chrono>

#include "base/clock.h"
#include "core/dialect/applesoft/standard_command_edit.h"
#include "core/dialect/plus/plus_feedback.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/interpretable.h"
#include "core/memory/key_codes.h"
#include "core/memory/memory_map.h"
#include "files/file_layer.h"
#include "fmt/kfmt.h"
#include "utils/text.h"
#include "utils/utf8.h"

namespace kestrodyn::applesoft {

using editor::CoreEdit;

namespace {

// Each handler takes the editor and changes its state directly. Closing means clearing Running,
// and the save flag on the owning command tells it whether the text is to be kept. Changed links
// the editing handlers to Quit, which asks its question when it is set. Prompts that need a typed
// line use the row under the text area and clear it before and after. The choosers answer -1 for
// no choice, and their callers then leave the editor as it was.
void SaveAndClose(CoreEdit& e) {
  // Without a Parent the editor still closes, with no save recorded. The cast is unchecked, so a
  // Parent that is set has to be a StandardCommandEDIT.
  if (auto* owner = static_cast<StandardCommandEDIT*>(e.Parent)) owner->save = true;
  e.Running = false;
}

// The text cursor at column 0 of the row below the text area, the window cleared from there.
void ClearPromptRow(CoreEdit& e) {
  // With ReservedTop 1 and Height 20 the text takes rows 1 to 20, and the prompt goes on row 21.
  apple2helpers::Gotoxy(*e.Int, 0, static_cast<int>(e.ReservedTop + e.Height));
  apple2helpers::ClearToBottom(*e.Int);
}

}  // namespace

void EditorExit(CoreEdit& e) {
  if (!e.Changed) {
    e.Running = false;
    return;
  }
  // The numbers are the character codes of Y, N and C, and the switch below tests the same codes.
  const editor::CoreEditHooks answers = {
      {89, {.Key = 89, .Description = "Yes"}},
      {78, {.Key = 78, .Description = "No"}},
      {67, {.Key = 67, .Description = "Cancel"}},
  };
  switch (e.Choice("Save changes?", answers).Key) {
    case 89: SaveAndClose(e); break;
    case 78: e.Running = false; break;
    // Cancel, or any other result, leaves Running set, so the editing goes on with the text
    // unchanged.
    default: break;
  }
}

// Saving also ends the editor: the flag is set here, and the writing is left to the owner.
void EditorSave(CoreEdit& e) { SaveAndClose(e); }

// Kill, Unkill, Undo and Redo change the text without the character operations: they mark it changed here, or
// Quit would close without asking and drop them.
void EditorCut(CoreEdit& e) {
  e.CutLine();
  e.Changed = true;
}

void EditorUncut(CoreEdit& e) {
  e.UncutLines();
  e.Changed = true;
}

void EditorUndo(CoreEdit& e) {
  // With nothing to undo, Changed keeps its value, so an idle keypress doesn't make Quit ask.
  if (e.UndoPointer > 0 && !e.UndoBuffer.empty()) {
    e.Undo();
    e.Changed = true;
  }
}

void EditorRedo(CoreEdit& e) {
  // Redo needs an entry after the pointer: with 3 entries, pointer 1 passes (2 < 3) and pointer 2
  // does not (3 < 3).
  if (e.UndoPointer + 1 < static_cast<int64_t>(e.UndoBuffer.size())) {
    e.Redo();
    e.Changed = true;
  }
}

void EditorSelect(CoreEdit& e) { e.SelectMode(!e.SelMode); }

void EditorCopy(CoreEdit& e) {
  e.CopySelection();
  e.SelectMode(false);
}

void EditorCutSel(CoreEdit& e) {
  // The copy comes first, since the deletion takes away the text it reads.
  e.CopySelection();
  e.DelSelection();
  e.SelectMode(false);
}

void EditorPaste(CoreEdit& e) {
  kfmt::Println("EditorPaste");
  // The selection is deleted before the paste, so the pasted text takes its place.
  e.DelSelection();
  e.SelectMode(false);
  e.Paste();
}

void EditorFind(CoreEdit& e) {
  ClearPromptRow(e);
  const std::string typed = e.GetCRTLine("Find (" + e.SearchTerm + "):");
  // An empty entry searches again for the term shown in the prompt. If that is empty too, no
  // search is made and the row is just cleared.
  std::string term = typed.empty() ? e.SearchTerm : typed;
  if (!term.empty()) {
    const auto [line, column] = e.SearchForward(term);
    // A negative line means the term was not found; the cursor then stays where it is and the
    // error beep sounds.
    if (line >= 0) {
      e.GotoLine(line);
      e.GotoColumn(column);
    } else {
      memory::MemoryMap& mm = e.Int->GetMemoryMap();
      // The background colour is read before it is overwritten, because it has to be put back
      // after the beep.
      const auto [r, g, b, a] = mm.GetBGColor();
      mm.SetBGColor(20, 20, 20, 255);
      apple2helpers::BeepError(*e.Int);
      mm.SetBGColor(r, g, b, a);
    }
  }
  ClearPromptRow(e);
}

void EditorChar(CoreEdit& e) {
  const int64_t c = plus::GetCharacter("Character:", e);
  if (c == -1) return;
  if (e.Overwrite) {
    e.CursorOverwriteChar(static_cast<char32_t>(c));
  } else {
    e.CursorInsertChar(static_cast<char32_t>(c));
  }
  e.Changed = true;
}

void EditorFG(CoreEdit& e) {
  if (const int64_t c = GetColor("Foreground:", e); c != -1) e.InsFGColor = c;
}

void EditorBG(CoreEdit& e) {
  if (const int64_t c = GetColor("Background:", e); c != -1) e.InsBGColor = c;
}

// Offers 16 blank cells, each with its colour number as both background and ID, so the chosen ID
// is the colour itself, 0 to 15.
int64_t GetColor(const std::string& prompt, CoreEdit& e) {
  std::vector<editor::GridItem> items;
  for (int64_t i = 0; i < 16; i++) items.push_back({.FG = 15, .BG = i, .ID = i, .Label = "  "});
  return e.GridChooser(prompt, items, 22, 9, 4, 2);
}

// Centres the text vertically: 48 rows and 20 lines give row 14. Text taller than the screen, say
// 30 lines on 24 rows, would give -3 and is held at row 0.
int64_t KeymapRow(int64_t rows, int64_t lines) { return std::max<int64_t>(0, (rows - lines) / 2); }

void ShowKeymap(CoreEdit& e) {
  interfaces::Interpretable& ent = *e.Int;
  auto read = files::Layer()->ReadBytesViaProvider("/system/help", "keymap.t", StandardCommandEDIT::kMaxFileBytes);
  if (!read.Ok()) return;
  const std::string text = utils::Unescape(
      std::string_view(reinterpret_cast<const char*>(read->Content.data()), read->Content.size()));
  // Lines are the line breaks plus one, so two breaks count as 3 lines. The search resumes 2 past
  // each match to step over the pair.
  int64_t lines = 1;
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) lines++;
  apple2helpers::Gotoxy(ent, 0, static_cast<int>(KeymapRow(apple2helpers::GetRows(ent), lines)));
  ent.PutStr(text);
  memory::MemoryMap& mm = ent.GetMemoryMap();
  const int slot = static_cast<int>(ent.GetMemIndex());
  Clock& clock = apple2helpers::GetClock();
  // A restart of the slot ends the wait as it ends the editor's own.
  while (!mm.IntGetSlotRestart(slot) && mm.KeyBufferGetLatest(slot) != memory::key::Escape)
    clock.Sleep(std::chrono::milliseconds(50));
}

}  // namespace kestrodyn::applesoft
