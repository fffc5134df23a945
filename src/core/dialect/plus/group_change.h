// What @dos.grant and @dos.revoke share: one request that gives or takes a user's read or write access to a group,
// chosen by the action "read" or "write" (exactly; any other makes no request and prints nothing), then "Ok" or
// the request's error printed without a line end. In an expression: the working directory, and no request.
#pragma once

#include <string>
#include <vector>

#include "api/client.h"
#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

class GroupChange : public dialect::CoreFunction {
 public:
  using Request = Error (api::Client::*)(const std::string& user, const std::string& group);
  GroupChange(const char* name, Request read, Request write);
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::STRING}; }

 private:
  Request read_, write_;
};

}  // namespace kestrodyn::plus
