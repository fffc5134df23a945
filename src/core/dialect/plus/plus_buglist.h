// @bug.list and @feature.list: the user's reports of one kind in a list that changes them by key and opens the
// detail view.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/dialect/core_function.h"
#include "core/dialect/plus/report_model.h"
#include "core/dialect/plus/view_listener.h"
#include "core/editor/core_edit.h"
#include "filerecord/bug_report.h"

namespace kestrodyn::plus {

class PlusBugShow;

// The list text: the heading and one row per report (line n shows report n), or the one line of an empty list.
std::string ListText(const std::vector<filerecord::BugReport>& reports);

// @bug.list{n}: the list on the monitor panel until Quit; n is taken and not used. On the selected report Return
// opens the detail view, C closes it, T, F and O set Retest, Progress and Open; the hooks Fixed, Close and Assign
// do the same. Every change is sent and the list fetched again. Value 1.
class PlusBugList : public dialect::CoreFunction, public ViewListener {
 public:
  explicit PlusBugList(filerecord::BugType type);
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {}; }
  std::string Syntax() { return "EXIT{}"; }

  bool OnEditorKeypress(editor::CoreEdit& e, int32_t key) override;
  void OnEditorMove(editor::CoreEdit& e) override;
  void OnMouseClick(editor::CoreEdit& e, bool left, bool right) override;
  void OnMouseMove(editor::CoreEdit& e, int64_t column, int64_t row) override;

  filerecord::BugType Type;
  std::unique_ptr<editor::CoreEdit> edit;
  std::vector<filerecord::BugReport> list;
  // The selected report: an index into list.
  std::optional<size_t> bug;
  std::shared_ptr<PlusBugShow> show;

 private:
  void Refresh(editor::CoreEdit& e);
  // The change on the selected report, sent, then the list again; nothing without a selection.
  void Change(editor::CoreEdit& e, ReportChange change, const std::string& text = {});
  std::string Kind() const;
};

}  // namespace kestrodyn::plus
