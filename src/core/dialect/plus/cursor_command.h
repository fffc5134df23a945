// What @cursor.push, @cursor.pop, @cursor.hide and @cursor.show share: a named-parameter command without
// parameters that runs one text-screen operation in statement form and gives the empty text in both forms.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::interfaces {
class Interpretable;
}

namespace kestrodyn::plus {

class CursorCommand : public dialect::CoreFunction {
 public:
  using Operation = void (*)(interfaces::Interpretable&);
  explicit CursorCommand(Operation op);
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::STRING}; }
  std::string Syntax() { return "CURSOR{}"; }

 private:
  Operation op_;
};

}  // namespace kestrodyn::plus
