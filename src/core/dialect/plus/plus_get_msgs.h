// @share.getmessages: accepted, with no effect.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @share.getmessages{namevar,msgvar,countvar,max}: its parameters are read and nothing else happens.
class PlusGetMsgs : public dialect::CoreFunction {
 public:
  PlusGetMsgs();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::STRING}; }
  std::string Syntax() { return "GetMessages{namevar,msgvar,max}"; }
};

}  // namespace kestrodyn::plus
