// EDIT's key actions: Quit and Save act on the Logo EDIT that opened the editor; the others are Applesoft's EDIT's,
// the same actions on the same editor.
#include "core/dialect/logo/standard_command_edit.h"
#include "core/editor/core_edit.h"
#include "core/interfaces/interpretable.h"
#include "core/memory/key_codes.h"

namespace kestrodyn::logo {

namespace {

// Quit and Save act through two flags: Running on the editor, cleared to stop it, and save on the
// EDIT command behind Parent, which records that the text is wanted. BindEditorActions has to run
// on an editor before its keys reach these actions.
constexpr int64_t kCursorColumn = 0x24;  // CH
constexpr int64_t kCursorRow = 0x25;     // CV

void SaveAndStop(editor::CoreEdit& e) {
  // Parent is cast with no type check, so it must be null or a StandardCommandEDIT. With null the
  // editor still stops, but no save is recorded.
  if (auto* owner = static_cast<StandardCommandEDIT*>(e.Parent)) owner->save = true;
  e.Running = false;
}

}  // namespace

void EditorExit(editor::CoreEdit& e) {
  if (!e.Changed) {
    e.Running = false;
    return;
  }
  // The cursor goes to the row just past the text area before the question is asked: ReservedTop 1
  // and Height 20 give row 21.
  e.Int->SetMemory(kCursorColumn, 1);
  e.Int->SetMemory(kCursorRow, static_cast<uint64_t>(e.ReservedTop + e.Height));
  const editor::CoreEditHooks answers = {
      {'Y', {.Key = 'Y', .Description = "Yes", .Visible = true}},
      {'N', {.Key = 'N', .Description = "No", .Visible = true}},
      {'C', {.Key = 'C', .Description = "Cancel", .Visible = true}},
  };
  // Cancel, or a result with any other key, leaves Running set, so editing goes on with the
  // changes kept.
  switch (e.Choice("Save changes?", answers).Key) {
    case 'Y': SaveAndStop(e); break;
    case 'N': e.Running = false; break;
    default: break;
  }
}

void EditorSave(editor::CoreEdit& e) { SaveAndStop(e); }

void BindEditorActions(editor::CoreEdit& e) {
  struct Action {
    char letter;
    const char* description;
    editor::CoreEditFunc hook;
  };
  const Action actions[] = {
      {'C', "Copy", applesoft::EditorCopy},     {'K', "Kill", applesoft::EditorCut},
      {'O', "Save", EditorSave},                {'Q', "Quit", EditorExit},
      {'S', "Select", applesoft::EditorSelect}, {'U', "Unkill", applesoft::EditorUncut},
      {'V', "Paste", applesoft::EditorPaste},   {'W', "Where", applesoft::EditorFind},
      {'X', "Cut", applesoft::EditorCutSel},    {'Y', "Redo", applesoft::EditorRedo},
      {'Z', "Undo", applesoft::EditorUndo},
  };
  for (const Action& a : actions) e.RegisterCommand(memory::key::CtrlShift(a.letter), a.description, true, a.hook);
}

}  // namespace kestrodyn::logo
