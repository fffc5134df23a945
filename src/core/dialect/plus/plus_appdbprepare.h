// @db.prepare: a query text built from a template and its arguments; nothing is sent.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @db.prepare{statement, arg1, ..., arg9}: the statement with each ":k" (1 <= k <= the number of arguments)
// replaced by argument k as one literal: a text in single quotes with every backslash, quote and comma escaped by a
// backslash, a number as its text. Inserted text is not scanned again.
class PlusAppDBPrepare : public dialect::CoreFunction {
 public:
  PlusAppDBPrepare();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::STRING}; }
  std::string Syntax() { return "appdb.resultcount{stmtid}"; }
};

}  // namespace kestrodyn::plus
