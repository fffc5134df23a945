// EDIT: the program as a listing, or a text file, in the full-screen editor on the monitor layer; accepted text
// goes back into the program line by line, or into the file. The editor's key handlers, the colour and character
// choosers and the key-map view live here too, for FEEDBACK and XLIST to bind.
//
//   EDIT            the program, cursor on the first row      EDIT 3     the program, cursor on row 3
//   EDIT "NOTES.TXT" the file in the work directory (locked while open, written back on Save)
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/dialect/command.h"
#include "core/editor/core_edit.h"
#include "core/editor/core_edit_listener.h"

namespace kestrodyn::applesoft {

class StandardCommandEDIT : public dialect::Command, public editor::CoreEditListener {
 public:
  // Files larger than this are not opened (ours).
  static constexpr size_t kMaxFileBytes = 1u << 20;

  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>& env,
                                    interfaces::Interpretable& caller, const types::TokenList& tokens,
                                    std::shared_ptr<types::Algorithm> scope, types::CodeRef LPC) override;
  std::string Syntax() override { return "EDIT"; }

  void OnEditorBegin(editor::CoreEdit& e) override;
  void OnEditorChange(editor::CoreEdit&) override {}
  void OnEditorExit(editor::CoreEdit& e) override;
  bool OnEditorKeypress(editor::CoreEdit& e, int32_t key) override;
  void OnEditorMove(editor::CoreEdit&) override {}
  void OnMouseClick(editor::CoreEdit& e, bool left, bool right) override;
  void OnMouseMove(editor::CoreEdit& e, int64_t column, int64_t row) override;

  bool save = false;
  bool textMode = false;
  bool richText = false;
  std::string textFile;
  std::unique_ptr<editor::CoreEdit> edit;

 private:
  // One open editor over the content, the cursor on row (when above 0), subtitle in its title bar.
  void RunEditor(interfaces::Interpretable& caller, const std::string& content, int64_t row,
                 const std::string& subtitle);
  // The accepted listing stored as the program; rows that would run rather than be stored are returned.
  std::vector<std::string> AcceptProgram(interfaces::Interpretable& caller);
  Error WriteFile(const std::string& dir, const std::string& file);
};

// The program laid out row for row as EDIT and XLIST show it: a row per statement, the number (or ":") right-
// aligned in the width of the highest line number, then gap; a row of lineEnd after every program line.
std::string ListingText(types::Algorithm code, const std::string& prefix, const std::string& gap,
                        const std::string& lineEnd, const std::function<std::string(const types::TokenList&)>& text);

// Blanks put before text until it is width bytes long.
std::string Pad(const std::string& text, size_t width);

// The file's bytes as editor text: UTF-8 when they are valid UTF-8, else through Unescape.
std::string FileText(const std::vector<uint8_t>& bytes);

// Key handlers, bound as editor hooks. EditorSave, and EditorExit's answer Y, need the editor's Parent to hold
// a StandardCommandEDIT (or null, where nothing is saved).
void EditorExit(editor::CoreEdit& e);
void EditorSave(editor::CoreEdit& e);
void EditorCut(editor::CoreEdit& e);
void EditorUncut(editor::CoreEdit& e);
void EditorCopy(editor::CoreEdit& e);
void EditorCutSel(editor::CoreEdit& e);
void EditorPaste(editor::CoreEdit& e);
void EditorUndo(editor::CoreEdit& e);
void EditorRedo(editor::CoreEdit& e);
void EditorSelect(editor::CoreEdit& e);
void EditorFind(editor::CoreEdit& e);
void EditorChar(editor::CoreEdit& e);
void EditorFG(editor::CoreEdit& e);
void EditorBG(editor::CoreEdit& e);
void ShowKeymap(editor::CoreEdit& e);
// The chosen colour 0-15; -1 when the user cancels. The character chooser is plus::GetCharacter.
int64_t GetColor(const std::string& prompt, editor::CoreEdit& e);
// The row the key map starts on for a text of lines lines in a window of rows rows; never above the window.
int64_t KeymapRow(int64_t rows, int64_t lines);

}  // namespace kestrodyn::applesoft
