/*
 * Checks how a dialect files its commands and extension functions under folded or combined keys,
 * and which defaults a bare dialect reports when it is used through its interface pointer.
 */
#include <gtest/gtest.h>

#include <memory>

#include "dialect_test_util.h"

namespace kestrodyn::dialect {
namespace {

using testing::NopCommand;

TEST(Registration, KeysFoldAndLaterEntriesReplace) {
  Dialect d;
  auto first = std::make_shared<NopCommand>();
  auto second = std::make_shared<NopCommand>();
  d.AddCommand("PRINT", first);
  d.AddCommand("print", second);
  EXPECT_EQ(d.GetCommands().Content.size(), 1u);
  EXPECT_EQ(d.GetCommands().Get("print"), second);

  d.AddPlusFunction("color", "bg{", nullptr);
  d.AddPlusFunction("color", "fg{", nullptr);
  // The nested map has one entry, color, with two functions inside, while the flat map has two
  // entries whose keys join family and name with a dot.
  ASSERT_EQ(d.PlusFunctions.Content.size(), 1u);
  EXPECT_EQ(d.PlusFunctions.Content["color"].Content.size(), 2u);
  // The interface hands out the flat map, keyed by family and name.
  auto& flat = d.GetPlusFunctions();
  EXPECT_EQ(flat.Content.size(), 2u);
  EXPECT_TRUE(flat.ContainsKey("color.bg{"));
  EXPECT_TRUE(flat.ContainsKey("color.fg{"));
}

TEST(BaseDefaults, ThroughTheInterface) {
  std::shared_ptr<interfaces::Dialecter> d = std::make_shared<Dialect>();
  interfaces::testing::InterpretableStub ent;
  EXPECT_EQ(d->GetArrayDimDefault(), 10);
  EXPECT_EQ(d->GetArrayDimMax(), 0xFFFF);
  EXPECT_EQ(d->GetColumns(ent), 40);
  EXPECT_EQ(d->GetRows(ent), 24);
  EXPECT_EQ(d->GetCursorX(ent), 0);
  EXPECT_EQ(d->GetCursorY(ent), 2);
  auto [index, list] = d->GetCompletions(ent, runestring::Cast("PR"), 2);
  EXPECT_EQ(index, 0);
  ASSERT_TRUE(list);
  EXPECT_TRUE(list->Open);
  EXPECT_EQ(list->Size(), 0u);
  d->ThawVideoConfig(ent);  // nothing embedded: nothing happens

  auto& base = static_cast<Dialect&>(*d);
  base.Throttle = 100;
  // Zero leaves the throttle at 100, while -5 is stored, so zero is the special case and not every
  // value below one.
  d->SetThrottle(0);
  EXPECT_EQ(base.Throttle, 100);
  d->SetThrottle(-5);
  EXPECT_EQ(base.Throttle, -5);
}

}  // namespace
}  // namespace kestrodyn::dialect
