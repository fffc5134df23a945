// @bug.load and @feature.load: a report's attached listing into the slot's program.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/dialect/core_function.h"
#include "filerecord/bug_report.h"

namespace kestrodyn::plus {

// @bug.load{id}: loads the last attachment named "LISTING" of the report (gunzipped, at most 1 MiB of text) with
// the dialect's LOAD, which stores only numbered lines, and prints "Loaded listing.". Messages without a line end:
// "Please specify an id.", "Could not find bug with that id.", "No listing attached.". Value 1 in every case.
class PlusBugLoad : public dialect::CoreFunction {
 public:
  static constexpr size_t kMaxListing = size_t{1} << 20;

  PlusBugLoad();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {}; }
  std::string Syntax() { return "EXIT{}"; }

  // The report the last run fetched.
  std::optional<filerecord::BugReport> bug;
};

}  // namespace kestrodyn::plus
