// The linear row search and the default rows.
#include "vantor/key_translation_map.h"

#include <algorithm>

#include "fmt/kfmt.h"

namespace kestrodyn::vantor {

// Rows are tried in order, so an earlier row shadows a later one that matches the same event.
// Callers must test the flag, since a miss also carries the code 0.
std::pair<int32_t, bool> KeyTranslationMap::GetMapping(vantor::Key key, ModifierKey mod, Action action) const {
  for (const KeyState& row : Rows) {
    // Modifiers must be equal, not merely included: Control+Shift is 3 and does not match a row
    // for Control, 2.
    if (row.Key != key || row.Modifier != mod) continue;
    // A row without this action does not end the search; a later row may hold the same key for
    // other actions.
    if (std::find(row.States.begin(), row.States.end(), action) == row.States.end()) continue;
    kfmt::Printf("Match key=%v, mod=%v, action=%v\n", key, mod, action);
    return {row.Mapping, true};
  }
  return {0, false};
}

KeyTranslationMap NewDefaultMapper() {
  // kPress is left out, so the first press of these keys finds no row.
  const std::vector<Action> releaseRepeat = {kRelease, kRepeat};
  return KeyTranslationMap{.Rows = {
                               {.Key = 257, .Modifier = 0, .States = releaseRepeat, .Mapping = 13},
                               {.Key = 258, .Modifier = 0, .States = releaseRepeat, .Mapping = 9},
                               {.Key = 259, .Modifier = 0, .States = releaseRepeat, .Mapping = 8},
                               {.Key = 256, .Modifier = 0, .States = releaseRepeat, .Mapping = 27},
                               {.Key = 67, .Modifier = kModControl, .States = releaseRepeat, .Mapping = 3},
                           }};
}

}  // namespace kestrodyn::vantor
