// Key translation rows: a key held with one exact modifier set, in some actions, gives one code.
// The window looks every key event up here before the application's key callback sees it.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace kestrodyn::vantor {

// The window system's own values, unchanged.
using Key = int32_t;
using ModifierKey = int32_t;
using Action = int32_t;
using MouseButton = int32_t;

constexpr ModifierKey kModShift = 1;
constexpr ModifierKey kModControl = 2;
constexpr ModifierKey kModAlt = 4;
constexpr ModifierKey kModSuper = 8;
constexpr Action kRelease = 0;
constexpr Action kPress = 1;
constexpr Action kRepeat = 2;

struct KeyState {
  vantor::Key Key = 0;
  ModifierKey Modifier = 0;
  std::vector<Action> States;
  int32_t Mapping = 0;
};

class KeyTranslationMap {
 public:
  // The code of the first row that applies, and whether one did.
  std::pair<int32_t, bool> GetMapping(Key key, ModifierKey mod, Action action) const;

  std::vector<KeyState> Rows;
};

// The five default rows: Enter, Tab, Backspace, Escape and Control+C on release and repeat.
KeyTranslationMap NewDefaultMapper();

}  // namespace kestrodyn::vantor
