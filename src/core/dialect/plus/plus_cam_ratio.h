// @camera.aspect: the aspect of all nine camera records of a slot.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @camera.aspect{a} or {s, a}: word 16 of the text-layer camera and graphics cameras 0 to 7 of slot s (taken modulo
// 10; the own slot without s) becomes a. A negative s names no slot and writes nothing. No result.
class PlusCamAspect final : public dialect::CoreFunction {
 public:
  PlusCamAspect();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::NUMBER}; }
  std::string Syntax() { return "CAMZOOM{v}"; }
};

}  // namespace kestrodyn::plus
