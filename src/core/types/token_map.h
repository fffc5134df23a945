// TokenMap: tokens by case-sensitive name, such as an interpreter's data map.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/types/token.h"

namespace kestrodyn::types {

// Named tokens (case-sensitive names).
class TokenMap {
 public:
  using Entries = std::unordered_map<std::string, TokenPtr>;
  Entries Content;

  bool Contains(const std::string& name) const { return Content.contains(name); }
  bool ContainsKey(const std::string& name) const { return Contains(name); }
  // None when absent.
  TokenPtr Get(const std::string& name) const;
  void Put(const std::string& name, TokenPtr t) { Content[name] = std::move(t); }
  // The value of name for the caller to set at once, the entry made when absent. An entry Recycle kept is made
  // again without allocating, and comes with the token it held if nothing else held it, for the caller to write
  // over; else with none.
  TokenPtr& Entry(const std::string& name);
  // Empties the map, keeping some of its entries (a call's names, made again by the next call) for Entry.
  void Recycle();
  // In no defined order.
  std::vector<std::string> Keys() const;
  std::vector<TokenPtr> Values() const;

 private:
  static constexpr size_t kKeptEntries = 16;
  std::vector<Entries::node_type> kept_;
};

}  // namespace kestrodyn::types
