// What @bug.close and @bug.comment (and their @feature twins) share: the report of the given number fetched,
// a comment of the user appended, and the whole record sent back; close also sets "Closed". Messages, printed
// without a line end, in this order of checks: "Please specify an id." (id below 1), "Could not find bug with that
// id." (no such report, or the fetch failed), "You can't close a bug without a comment.". Value 1 in every case.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"
#include "core/dialect/plus/report_model.h"

namespace kestrodyn::plus {

class BugUpdate : public dialect::CoreFunction {
 public:
  explicit BugUpdate(ReportChange change);
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {}; }
  std::string Syntax() { return "EXIT{}"; }

 private:
  ReportChange change_;
};

}  // namespace kestrodyn::plus
