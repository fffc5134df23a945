// LoopStateMap: FOR loop states by loop variable name.
#pragma once

#include <string>
#include <unordered_map>

#include "core/types/loop_state.h"

namespace kestrodyn::types {

// Loop states by loop variable name.
struct LoopStateMap {
  std::unordered_map<std::string, LoopState> Content;

  bool ContainsKey(const std::string& name) const { return Content.contains(name); }
  void Put(const std::string& name, const LoopState& s) { Content[name] = s; }
};

}  // namespace kestrodyn::types
