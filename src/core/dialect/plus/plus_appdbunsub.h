// @db.unsub: drops every subscription of the application database.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @db.unsub: rows added to subscribed tables no longer come; rows already waiting stay. Nothing is sent. Value 0.
class PlusAppDBUnsub : public dialect::CoreFunction {
 public:
  PlusAppDBUnsub();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {}; }
  std::string Syntax() { return "appdb.connect{dbname}"; }
};

}  // namespace kestrodyn::plus
