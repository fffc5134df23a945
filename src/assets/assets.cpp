// Looking up the built-in file set by name: a file's bytes, the error for a missing one, and the list of names.
#include "assets/assets.h"

#include "assets/asset_entry.h"
#include "base/str_printf.h"

namespace kestrodyn::assets {

std::optional<std::span<const uint8_t>> Find(std::string_view name) {
  for (const Entry& e : kEntries)
    if (name == e.name) return std::span<const uint8_t>(e.begin, static_cast<size_t>(e.end - e.begin));
  return std::nullopt;
}

Result<std::span<const uint8_t>> Get(std::string_view name) {
  if (auto data = Find(name)) return *data;
  return Error(StrPrintf("Asset %.*s not found", static_cast<int>(name.size()), name.data()));
}

std::vector<std::string> Names() {
  std::vector<std::string> out;
  for (const Entry& e : kEntries) out.emplace_back(e.name);
  return out;
}

}  // namespace kestrodyn::assets
