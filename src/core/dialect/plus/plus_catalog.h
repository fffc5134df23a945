// @system.catalog: the slot's file catalog.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @system.catalog{}: shows the catalog on the slot's task until the user leaves it; any arguments are taken, none is
// checked, and it gives no value.
class PlusCatalog : public dialect::CoreFunction {
 public:
  PlusCatalog();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {}; }
  std::string Syntax() { return "VIDEOMODE{}"; }
};

}  // namespace kestrodyn::plus
