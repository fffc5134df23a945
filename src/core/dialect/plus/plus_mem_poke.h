// @mem.poke: writes a word of the slot's memory.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @mem.poke{address, value}: writes the value at the address taken modulo 0x100000, through the slot's banks for 0 to
// 0xFFFF; a negative address writes nothing. Gives 1.
class PlusMemPoke : public dialect::CoreFunction {
 public:
  PlusMemPoke();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::NUMBER, types::TokenType::NUMBER}; }
  std::string Syntax() { return "Activate{name}"; }
};

}  // namespace kestrodyn::plus
