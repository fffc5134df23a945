// @system.feedback and the feedback editor that FEEDBACK runs too: typed text filed as a new bug report.
//
//   Error err = CreateFeedback(ent, "", "a\r\nb");   // "Feedback from " + the user; the service's refusal back
//   class StandardCommandFEEDBACK : public dialect::Command, public plus::FeedbackView { ... };
//   RunFeedback(ent, 0, nullptr);                     // the editor until Quit or Save, then the sending
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/error.h"
#include "core/dialect/core_function.h"
#include "core/dialect/plus/view_listener.h"
#include "core/editor/core_edit.h"

namespace kestrodyn::interfaces {
class Interpretable;
}

namespace kestrodyn::plus {

// Files one new report for the slot: the summary ("Feedback from " + the user when empty), the body with the
// slot's disk image named in front of it when there is one, the user, now and the slot's current program file.
// The service's refusal is returned; nothing is printed.
Error CreateFeedback(interfaces::Interpretable& ent, const std::string& summary, const std::string& body);

// The editor of typed feedback: its hooks, its special keys, and the sending once it closes. The editor's Parent
// is the view (as a FeedbackView), through which Save and Quit set save.
class FeedbackView : public ViewListener {
 public:
  bool textMode = false;
  std::string textFile;
  bool save = false;
  std::unique_ptr<editor::CoreEdit> edit;

  void OnEditorBegin(editor::CoreEdit& e) override;
  void OnEditorExit(editor::CoreEdit& e) override;
  bool OnEditorKeypress(editor::CoreEdit& e, int32_t key) override;

 protected:
  // Opens the editor on an empty text on the monitor panel (the cursor on row when above 0), with hooks added by
  // more, and runs it. Saved, the text is sent: "Your feedback has been sent..." is printed, or "Feedback not
  // sent: " and the reason, which returns the "already shown" marker. The screen state comes back on every way out.
  Error RunFeedback(interfaces::Interpretable& ent, int64_t row, const std::function<void(editor::CoreEdit&)>& more);
};

// The key handlers of the feedback editor.
void FeedBackExit(editor::CoreEdit& e);
void FeedBackSave(editor::CoreEdit& e);
void FeedBackCut(editor::CoreEdit& e);
void FeedBackUncut(editor::CoreEdit& e);
void FeedBackUndo(editor::CoreEdit& e);
void FeedBackRedo(editor::CoreEdit& e);
void FeedBackSelect(editor::CoreEdit& e);
void FeedBackCopy(editor::CoreEdit& e);
void FeedBackCutSel(editor::CoreEdit& e);
void FeedBackPaste(editor::CoreEdit& e);
void FeedBackFind(editor::CoreEdit& e);
void FeedBackChar(editor::CoreEdit& e);

// The character chooser: the codes 1024 to 1151 in a grid titled prompt; the chosen code, or -1 for Escape.
int64_t GetCharacter(const std::string& prompt, editor::CoreEdit& e);

// @system.feedback{[n]}: the feedback editor; n is taken and not used. No value.
class PlusFeedback : public dialect::CoreFunction, public FeedbackView {
 public:
  PlusFeedback();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::NUMBER}; }
  std::string Syntax() { return "ALTCASE{n}"; }
};

}  // namespace kestrodyn::plus
