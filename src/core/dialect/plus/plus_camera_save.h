// @camera.params: the selected camera saved as text, and restored from it.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @camera.params{} in an expression (no value): the camera parameter text of the selected camera, also written to
// the system clipboard; a camera holding a word that is not a finite number gives the empty text and leaves the
// clipboard alone. @camera.params{text}: restores position, directions, view lock, zoom and rotations from the
// text (what it lacks becomes 0) and gives 0.
class PlusCameraSave final : public dialect::CoreFunction {
 public:
  PlusCameraSave();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::STRING}; }
  std::string Syntax() { return "Activate{name}"; }
};

}  // namespace kestrodyn::plus
