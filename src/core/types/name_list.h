// NameList: a set of names, such as a dialect's watched variables.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

namespace kestrodyn::types {

// A set of names (watched variables and the like).
struct NameList {
  std::unordered_map<std::string, int64_t> Content;

  bool ContainsKey(const std::string& name) const { return Content.contains(name); }
  void Push(const std::string& name) { Content[name] = 1; }
};

}  // namespace kestrodyn::types
