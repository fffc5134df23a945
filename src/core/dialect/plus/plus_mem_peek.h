// @mem.peek: a word of the slot's memory.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @mem.peek{address}: the word at the address, through the slot's banks and soft switches for 0 to 0xFFFF, else the
// word of the slot's area; an address outside 0 to 0xFFFFF reads 0.
class PlusMemPeek : public dialect::CoreFunction {
 public:
  PlusMemPeek();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::NUMBER}; }
  std::string Syntax() { return "Activate{name}"; }
};

}  // namespace kestrodyn::plus
