// @imagemap.clear: empties the slot's inline-image table.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @imagemap.clear{}: the entry count becomes 0 (the entries' words stay until the next adds overwrite them), in
// both forms and whatever the count check says of its values. Gives 1.
class PlusImageMapClear : public dialect::CoreFunction {
 public:
  PlusImageMapClear();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {}; }
  std::string Syntax() { return "IMAGEMAP{}"; }
};

}  // namespace kestrodyn::plus
