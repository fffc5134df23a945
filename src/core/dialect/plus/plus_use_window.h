// @window.use: makes a named rectangle the active output window.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @window.use{name}: when the window table has the name (compared exactly), its bounds become the active window,
// kept inside the 80 x 48 grid; the cursor stays where it is. An unknown name changes nothing; so does an
// expression. Gives the empty text.
class PlusUseWindow final : public dialect::CoreFunction {
 public:
  PlusUseWindow();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::STRING}; }
  std::string Syntax() { return "WINDOW.USE{name}"; }
};

}  // namespace kestrodyn::plus
