// PPS: every property list of the current frame's names, one PPROP line a pair.
#include <algorithm>

#include "core/dialect/logo/property_lists.h"
#include "core/dialect/logo/values.h"
#include "core/dialect/logo/workspace_files.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::logo {

// Walks the caller's data keys in sorted order and prints the lines PropertyLines makes for each
// property list. Without a dialect there is nothing to format them with, so the command ends
// quietly.
std::pair<int64_t, Error> StandardCommandPPS::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                      interfaces::Interpretable& caller, const types::TokenList&,
                                                      std::shared_ptr<types::Algorithm>, types::CodeRef) {
  auto d = caller.GetDialect();
  if (!d) return {0, {}};
  std::vector<std::string> keys = caller.GetDataKeys();
  std::sort(keys.begin(), keys.end());
  for (const std::string& key : keys) {
    const types::TokenPtr entry = caller.GetData(key);
    // Ordinary variables share these keys, so an entry must be both marked as a property list and
    // really a list.
    if (!entry || !entry->IsPropList || !IsList(*entry)) continue;
    auto lines = PropertyLines(*d, key, *entry);
    // Lists printed for earlier keys stay on the screen.
    if (!lines) return {0, lines.Err()};
    for (const std::string& line : *lines) caller.PutStr(line + "\r\n");
  }
  return {0, {}};
}

}  // namespace kestrodyn::logo
