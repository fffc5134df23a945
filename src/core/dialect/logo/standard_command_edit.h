// EDIT: every command procedure of the workspace in the full-screen editor on the monitor layer; accepted text is
// run line by line as LOAD runs a file, so each TO ... END block in it defines its procedure again.
//
//   F2, Save, Escape "s"          accept: the text applied          Escape "x", Quit    leave (asking when changed)
//   F5                            40 or 80 columns                  Shift+Insert        clipboard into the line buffer
//
// The mouse, the bell at the start and the cleared screen at the end are Applesoft's EDIT's.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/dialect/applesoft/standard_command_edit.h"

namespace kestrodyn::logo {

class StandardCommandEDIT : public applesoft::StandardCommandEDIT {
 public:
  inline static const std::string kTitle = "EDIT (F2=Accept Changes, ESC=Cancel)";

  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>& env,
                                    interfaces::Interpretable& caller, const types::TokenList& tokens,
                                    std::shared_ptr<types::Algorithm> scope, types::CodeRef LPC) override;
  std::string Syntax() override { return "EDIT"; }
  bool OnEditorKeypress(editor::CoreEdit& e, int32_t key) override;

 private:
  // The prompt of Escape; true when its command ends editing.
  bool CommandPrompt(editor::CoreEdit& e);
};

// The text EDIT opens: each command procedure's lines, an empty line between procedures, joined by CR LF.
std::string EditorText(interfaces::Interpretable& ent);
// Words of the command prompt: blanks part them, double quotes hold blanks inside a word and are dropped.
std::vector<std::string> CommandWords(std::string_view line);

// The key actions EDIT binds, with the editor's Parent its StandardCommandEDIT.
void EditorExit(editor::CoreEdit& e);
void EditorSave(editor::CoreEdit& e);
// Binds the eleven actions, all shown in the footer.
void BindEditorActions(editor::CoreEdit& e);

}  // namespace kestrodyn::logo
