// The token map's look-up and its lists of names and tokens.
#include "core/types/token_map.h"

namespace kestrodyn::types {

TokenPtr TokenMap::Get(const std::string& name) const {
  const auto it = Content.find(name);
  return it == Content.end() ? nullptr : it->second;
}

TokenPtr& TokenMap::Entry(const std::string& name) {
  if (auto it = Content.find(name); it != Content.end()) return it->second;
  if (kept_.empty()) return Content[name];
  Entries::node_type entry = std::move(kept_.back());
  kept_.pop_back();
  entry.key() = name;
  return Content.insert(std::move(entry)).position->second;
}

void TokenMap::Recycle() {
  while (!Content.empty() && kept_.size() < kKeptEntries) {
    Entries::node_type entry = Content.extract(Content.begin());
    TokenPtr& t = entry.mapped();
    // A token only the entry holds is written over by the next holder; what it refers to goes now.
    if (t && t.use_count() == 1)
      t->List.reset();
    else
      t.reset();
    kept_.push_back(std::move(entry));
  }
  Content.clear();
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
