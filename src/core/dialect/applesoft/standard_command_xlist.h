// XLIST: the program in a read-only view with coloured tokens, on the monitor layer; F2 or Ctrl+Shift+E go on
// into EDIT at the row at the top of the view.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/dialect/command.h"
#include "core/editor/core_edit.h"
#include "core/editor/core_edit_listener.h"

namespace kestrodyn::applesoft {

class StandardCommandXLIST : public dialect::Command, public editor::CoreEditListener {
 public:
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>& env,
                                    interfaces::Interpretable& caller, const types::TokenList& tokens,
                                    std::shared_ptr<types::Algorithm> scope, types::CodeRef LPC) override;
  std::string Syntax() override { return "XLIST"; }

  // One statement's tokens with their colour codes.
  static std::string TokenListAsString(const types::TokenList& tokens);
  // The whole program as the view shows it.
  static std::string ListingText(types::Algorithm code);

  void OnEditorBegin(editor::CoreEdit& e) override;
  void OnEditorChange(editor::CoreEdit&) override {}
  void OnEditorExit(editor::CoreEdit& e) override;
  bool OnEditorKeypress(editor::CoreEdit& e, int32_t key) override;
  void OnEditorMove(editor::CoreEdit&) override {}
  void OnMouseClick(editor::CoreEdit&, bool, bool) override {}
  void OnMouseMove(editor::CoreEdit&, int64_t, int64_t) override {}

  std::unique_ptr<editor::CoreEdit> edit;
  bool openedit = false;
};

// The "Edit" hook: EDIT run at once on the row at the top of the view.
void EditorEdit(editor::CoreEdit& e);

}  // namespace kestrodyn::applesoft
