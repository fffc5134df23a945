// @db.fetch: the oldest waiting row of a statement into a string array.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @db.fetch{statement, template, target}: takes the oldest waiting row and sets element i of the target array to
// the row's value of the i-th name of the comma-separated template (from 1; empty for a column the row lacks);
// the value is the number of names. "No more results" when no row waits, "No such statement handle" for an id
// never handed out; then nothing is assigned.
class PlusAppDBFetch : public dialect::CoreFunction {
 public:
  PlusAppDBFetch();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override {
    using enum types::TokenType;
    return {NUMBER, STRING, STRING};
  }
  std::string Syntax() { return "appdb.resultcount{stmtid}"; }
};

}  // namespace kestrodyn::plus
