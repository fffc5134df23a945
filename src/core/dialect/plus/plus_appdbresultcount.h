// @db.count: how many rows wait for a statement.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @db.count{statement}: the number of rows waiting; "No such statement handle" for an id never handed out.
class PlusAppDBResultCount : public dialect::CoreFunction {
 public:
  PlusAppDBResultCount();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::NUMBER}; }
  std::string Syntax() { return "appdb.resultcount{stmtid}"; }
};

}  // namespace kestrodyn::plus
