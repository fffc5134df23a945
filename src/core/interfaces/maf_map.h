// MafMap: the user-defined functions (DEF FN) by name, as the defining dialect spells them.
#pragma once

#include <string>
#include <unordered_map>

#include "core/interfaces/multi_argument_function.h"

namespace kestrodyn::interfaces {

// User-defined functions by name, as the defining dialect spells it.
class MafMap {
 public:
  std::unordered_map<std::string, MultiArgumentFunction> Content;

  bool ContainsKey(const std::string& name) const { return Content.contains(name); }
  // An empty function when the name is absent.
  MultiArgumentFunction Get(const std::string& name) const {
    const auto it = Content.find(name);
    return it == Content.end() ? MultiArgumentFunction{} : it->second;
  }
  void Put(const std::string& name, MultiArgumentFunction f) { Content[name] = std::move(f); }
};

}  // namespace kestrodyn::interfaces
