// @bug.create and @feature.create: files a new report.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"
#include "filerecord/bug_report.h"

namespace kestrodyn::plus {

// @bug.create{summary, body, capture}: files a report of the command's type with the slot's loaded file; a bug
// report with capture (1 by default) carries the slot's compressed state and its program's listing (the arguments
// of the commands that take passwords masked). Without a summary it prints "Please include a summary at least" and
// sends nothing. Value 1, also when the service refused the report ("Report not sent: " and why is printed).
class PlusBugCreate : public dialect::CoreFunction {
 public:
  explicit PlusBugCreate(filerecord::BugType type);
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {}; }
  std::string Syntax() { return "EXIT{}"; }

  const filerecord::BugType Type;
};

}  // namespace kestrodyn::plus
