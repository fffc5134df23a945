// The token map's look-up and its lists of names and tokens.
#include "core/types/token_map.h"

namespace kestrodyn::types {

TokenPtr TokenMap::Get(const std::string& name) const {
  const auto it = Content.find(name);
  return it == Content.end() ? nullptr : it->second;
}

std::vector<std::string> TokenMap::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(Content.size());
  for (const auto& [name, t] : Content) keys.push_back(name);
  return keys;
}

std::vector<TokenPtr> TokenMap::Values() const {
  std::vector<TokenPtr> values;
  values.reserve(Content.size());
  for (const auto& [name, t] : Content) values.push_back(t);
  return values;
}

}  // namespace kestrodyn::types
