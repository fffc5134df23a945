// @mem.range: whether a value occurs in a stretch of the slot's memory.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @mem.range{start, count, value}: 1 when one of the count words from start (each address taken modulo 0x100000) holds
// the value's 64-bit pattern, else 0; the count is capped at 0x100000 words.
class PlusMemRange : public dialect::CoreFunction {
 public:
  PlusMemRange();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::NUMBER, types::TokenType::NUMBER, types::TokenType::NUMBER}; }
  std::string Syntax() { return "Activate{name}"; }
};

}  // namespace kestrodyn::plus
