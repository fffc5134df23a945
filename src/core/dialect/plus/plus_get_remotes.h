// @share.getremotes: the running instances the service knows, into a program's variables.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @share.getremotes{filter,listvar,countvar,max}: listvar(1) to listvar(n) get "host:port:pid" and countvar n,
// for at most max instances; a failed listing sets countvar to -1. In an expression it does nothing.
class PlusGetRemotes : public dialect::CoreFunction {
 public:
  PlusGetRemotes();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::STRING}; }
  std::string Syntax() { return "GetMessages{namevar,msgvar,max}"; }
};

}  // namespace kestrodyn::plus
