// @mode.video: leaves the display alone and answers 1.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @mode.video{mode}: does nothing with its value; gives 1.
class PlusVideoMode : public dialect::CoreFunction {
 public:
  PlusVideoMode();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::NUMBER}; }
  std::string Syntax() { return "VIDEOMODE{mode}"; }
};

}  // namespace kestrodyn::plus
