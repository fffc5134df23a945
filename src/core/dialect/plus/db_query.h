// What @db.do and @db.dosub share: a query on a connection handle, its statement id (-1 when the request failed;
// every request uses up an id) into the variable written in varname and as the value. "Needs varname", then
// "Needs query", for an empty one. In an expression: 0. They differ in the request code only ("DQS" also keeps the
// queried table's later rows coming).
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

class DBQuery : public dialect::CoreFunction {
 public:
  explicit DBQuery(const char* code);
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {}; }
  std::string Syntax() { return "appdb.connect{dbname}"; }

 private:
  const char* code_;
};

}  // namespace kestrodyn::plus
