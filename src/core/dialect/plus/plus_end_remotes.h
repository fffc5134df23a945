// @share.endremotes: every remote session of the process ended.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @share.endremotes{}: asks the producer, whose next turn ends the sessions and gives slot 0 back its keyboard and
// a clear screen; its value is 1.
class PlusEndRemotes : public dialect::CoreFunction {
 public:
  PlusEndRemotes();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {}; }
  std::string Syntax() { return "SETCLASSICCPU{}"; }
};

}  // namespace kestrodyn::plus
