// What @system.new and @slot.exec share: a line typed into a slot's interpreter, which is enabled first (and, for
// @slot.exec, let run again). In the calling slot the line runs inside the calling statement, which goes on after
// it; a program line there is refused while a program runs. "invalid slot" outside 0 to 9 and for a slot without
// an interpreter. A list given as the line (Logo's words hold no blanks) is its text as Logo's PRINT writes it,
// "STRING TOO LONG" past a word's bound.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

class SlotLine : public dialect::CoreFunction {
 public:
  explicit SlotLine(bool resume);
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override {
    return {types::TokenType::NUMBER, types::TokenType::STRING};
  }
  std::string Syntax() { return "Activate{name}"; }

 private:
  bool resume_;
};

}  // namespace kestrodyn::plus
