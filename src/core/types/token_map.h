// TokenMap: tokens by case-sensitive name, such as an interpreter's data map.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "core/types/token.h"

namespace kestrodyn::types {

// Named tokens (case-sensitive names).
class TokenMap {
 public:
  std::unordered_map<std::string, TokenPtr> Content;

  bool Contains(const std::string& name) const { return Content.contains(name); }
  bool ContainsKey(const std::string& name) const { return Contains(name); }
  // None when absent.
  TokenPtr Get(const std::string& name) const;
  void Put(const std::string& name, TokenPtr t) { Content[name] = std::move(t); }
  // In no defined order.
  std::vector<std::string> Keys() const;
  std::vector<TokenPtr> Values() const;
};

}  // namespace kestrodyn::types
