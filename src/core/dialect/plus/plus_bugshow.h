// @bug.show and @feature.show: the detail view of one report, with its actions behind Escape.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/dialect/core_function.h"
#include "core/dialect/plus/view_listener.h"
#include "core/editor/core_edit.h"
#include "filerecord/bug_report.h"

namespace kestrodyn::plus {

// The detail text of a report, every line ending in CR LF; text from the service shows without its control
// characters, a field of one line without its line breaks.
std::string DetailText(const filerecord::BugReport& report);
// A report time as "2023-11-14 22:13:20.5 +0000 UTC".
std::string ReportTimeText(filerecord::BugTime t);

// @bug.show{id}: the report read-only on the monitor panel until Quit, or Escape then X. Escape then C asks for
// a comment ("Comment: "), L closes the report, R reassigns it ("Reassign to: "); each sends the report and shows
// it again. Messages without a line end, which return the "already shown" marker: "Please specify an id.", "Could
// not find bug with that id.". Value 1 in every case.
class PlusBugShow : public dialect::CoreFunction, public ViewListener {
 public:
  PlusBugShow();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {}; }
  std::string Syntax() { return "EXIT{}"; }

  bool OnEditorKeypress(editor::CoreEdit& e, int32_t key) override;
  void OnMouseMove(editor::CoreEdit& e, int64_t column, int64_t row) override;

  // The report on display, kept after the run.
  std::optional<filerecord::BugReport> bug;
  std::unique_ptr<editor::CoreEdit> edit;

 private:
  // Sends the changed report, fetches it again and shows it.
  void Refresh(editor::CoreEdit& e);
  bool escaped_ = false;
};

std::shared_ptr<PlusBugShow> NewPlusBugShow();

}  // namespace kestrodyn::plus
