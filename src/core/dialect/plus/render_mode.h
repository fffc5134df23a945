// What @render.hgr and @render.dhgr share: one value taken remainder 6 as the render mode of a group of the slot's
// bitmap layers, written with the front end's last-applied entry under the bus lock, so the next frame applies it.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "core/dialect/core_function.h"
#include "core/settings/settings.h"

namespace kestrodyn::memory {
class MemoryMap;
}

namespace kestrodyn::plus {

class RenderMode : public dialect::CoreFunction {
 public:
  using CellSetter = void (memory::MemoryMap::*)(int, settings::VideoMode);
  RenderMode(CellSetter set, settings::PerSlot<settings::VideoMode>& last, std::vector<std::string> layers);
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::NUMBER}; }
  std::string Syntax() { return "RENDER{mode}"; }

 private:
  CellSetter set_;
  settings::PerSlot<settings::VideoMode>& last_;
  std::vector<std::string> layers_;
};

}  // namespace kestrodyn::plus
