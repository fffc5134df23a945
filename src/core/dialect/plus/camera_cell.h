// What @camera.select and @camera.view share: a camera cell of the slot set to a number taken as 0 to 7 (9 gives
// 1, -3 gives 5), and no result.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::memory {
class MemoryMap;
}

namespace kestrodyn::plus {

class CameraCell : public dialect::CoreFunction {
 public:
  using Setter = void (memory::MemoryMap::*)(int slot, int v);
  explicit CameraCell(Setter set);
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::NUMBER}; }
  std::string Syntax() { return "CAM.SELECT{v}"; }

 private:
  Setter set_;
};

}  // namespace kestrodyn::plus
