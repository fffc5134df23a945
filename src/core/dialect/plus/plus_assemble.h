// @asm.build: a 6502 or 65C02 source assembled into the slot's memory or into object files.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @asm.build{input,output,cpu}: the source file (a full path; at most 1 MiB, its lines ending in CR LF, CR or LF)
// assembled from $4000; with no output the code goes into memory, with "out" into files named after the input
// without ".asm", else into files named output + start + "h.s". Then the symbol table. In an expression it only
// gives 1.
class PlusAssemble : public dialect::CoreFunction {
 public:
  // Larger sources are refused before they are read.
  static constexpr size_t kMaxSourceBytes = 1 << 20;

  PlusAssemble();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {}; }
  std::string Syntax() { return "SETCLASSICHGR{}"; }
};

}  // namespace kestrodyn::plus
