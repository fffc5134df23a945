/*
 * Checks table lookups that turn a key, its modifiers and an action into a code and a found flag.
 * One test reads the default table through GetMapping; the other fills Rows by hand and captures
 * the console too, since a matching lookup prints a line while kfmt::SILENT is off. That flag
 * outlives the test, so it is switched on again at the end.
 */
#include "vantor/key_translation_map.h"

#include <gtest/gtest.h>

#include "base/console.h"
#include "fmt/kfmt.h"

namespace kestrodyn::vantor {
namespace {

TEST(KeyTranslationMap, DefaultRowsByKeyModifierAndAction) {
  const KeyTranslationMap m = NewDefaultMapper();
  struct Case {
    const char* name;
    Key key;
    ModifierKey mod = 0;
    // Cases that name no action ask for a repeat, so Enter is found in the second case but not
    // with kPress in the first.
    Action action = kRepeat;
    int32_t want = 0;
    bool found = false;
  };
  const Case cases[] = {
      {.name = "Enter press is not a default row", .key = 257, .action = kPress},
      {.name = "Enter repeat", .key = 257, .want = 13, .found = true},
      {.name = "Enter release", .key = 257, .action = kRelease, .want = 13, .found = true},
      {.name = "Tab", .key = 258, .want = 9, .found = true},
      {.name = "Backspace", .key = 259, .want = 8, .found = true},
      {.name = "Escape", .key = 256, .want = 27, .found = true},
      {.name = "Control+C", .key = 67, .mod = kModControl, .want = 3, .found = true},
      {.name = "Control+Shift+C is another set", .key = 67, .mod = kModControl | kModShift},
      {.name = "C alone", .key = 67},
      {.name = "Enter with Super", .key = 257, .mod = kModSuper},
  };
  for (const Case& c : cases) {
    auto [code, found] = m.GetMapping(c.key, c.mod, c.action);
    EXPECT_EQ(found, c.found) << c.name;
    // A miss has to give code 0 as well, because want stays 0 wherever found is false.
    EXPECT_EQ(code, c.want) << c.name;
  }
}

TEST(KeyTranslationMap, FirstMatchingRowWinsAndPrintsOneLine) {
  KeyTranslationMap m;
  // Both rows accept a press and only the second a repeat, so the order of the rows decides the
  // press (1) while the repeat passes over the first row (2).
  m.Rows = {{.Key = 65, .Modifier = kModAlt, .States = {kPress}, .Mapping = 1},
            {.Key = 65, .Modifier = kModAlt, .States = {kPress, kRepeat}, .Mapping = 2}};
  kfmt::SILENT = false;
  ConsoleCapture out;
  EXPECT_EQ(m.GetMapping(65, kModAlt, kPress), std::make_pair(1, true));
  EXPECT_EQ(m.GetMapping(65, kModAlt, kRepeat), std::make_pair(2, true));
  EXPECT_EQ(out.Output(), "Match key=65, mod=4, action=1\nMatch key=65, mod=4, action=2\n");
  kfmt::SILENT = true;
}

}  // namespace
}  // namespace kestrodyn::vantor
