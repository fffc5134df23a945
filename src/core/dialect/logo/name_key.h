// Names as the data maps keep them: ":" and the name, and the values a name is given.
#pragma once

#include <string>
#include <string_view>

#include "core/types/token.h"

namespace kestrodyn::logo {

// The key of a name written with or without its colon; the maps lower-case it.
inline std::string NameKey(std::string_view name) {
  if (!name.empty() && name[0] == ':') return std::string(name);
  std::string key(name.size() + 1, ':');
  for (size_t i = 0; i < name.size(); i++) key[i + 1] = name[i];
  return key;
}

// The value as a name holds it: a list written in the line (closed by the reader) is copied into a new open list,
// so that a later change in place reaches only the name and never the line; any other value is shared.
types::TokenPtr StoredValue(types::TokenPtr value);

}  // namespace kestrodyn::logo
