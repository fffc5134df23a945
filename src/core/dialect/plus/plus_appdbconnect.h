// @db.connect: a connection to a database of the application database service.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @db.connect{dbname, varname}: the next connection handle of the process (1 first), or -1 when none was made, into
// the variable and as the value. "No appname" and "Needs varname" for an empty name. In an expression: -1.
class PlusAppDBConnect : public dialect::CoreFunction {
 public:
  PlusAppDBConnect();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {}; }
  std::string Syntax() { return "appdb.connect{dbname}"; }
};

}  // namespace kestrodyn::plus
