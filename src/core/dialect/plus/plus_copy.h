// @dos.copy and @dos.cp: one file copied through the file layer.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @dos.copy{src,dest}: names from "/" are taken as they are, others are below the working folder; a destination of
// "~" is the root, "." (the default) the working folder, one ending in "/" a folder, each keeping the source's name.
class PlusCopy : public dialect::CoreFunction {
 public:
  PlusCopy();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::STRING}; }
  std::string Syntax() { return "COPY{src,dest}"; }
};

}  // namespace kestrodyn::plus
