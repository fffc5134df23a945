// @system.getdisk: the boot disk of one of the slot's drives.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @system.getdisk{n}: the path of drive 1's boot image for even n, of drive 2's for odd n; empty when none is set.
class PlusGetDisk : public dialect::CoreFunction {
 public:
  PlusGetDisk();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::NUMBER}; }
  std::string Syntax() { return "ALTCASE{n}"; }
};

}  // namespace kestrodyn::plus
