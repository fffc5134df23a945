// The Integer BASIC screen operations: the cursor in characters of the current window.
#include <gtest/gtest.h>

#include "appleinteger_fixture.h"

namespace kestrodyn::appleinteger::testing {
namespace {

TEST_F(AppleIntegerTest, CursorInCharactersOfTheWindow) {
  const struct {
    int columns;
    int64_t x;
    int cell;
  } cases[] = {{40, 10, 20}, {80, 10, 10}};
  for (const auto& c : cases) {
    apple2helpers::TEXT(ent());  // the layer exists
    if (c.columns == 80) {
      Type("PR#3");
    }
    dialect->SetCursorX(ent(), c.x);
    EXPECT_EQ(apple2helpers::GetCursorX(ent()), c.cell) << c.columns;
    EXPECT_EQ(dialect->GetCursorX(ent()), c.x) << c.columns;
  }
  dialect->SetCursorY(ent(), 5);
  EXPECT_EQ(dialect->GetCursorY(ent()), 5);
}

TEST_F(AppleIntegerTest, ReposPlacesTheCursorFromPageZero) {
  ent().SetMemory(int64_t{36}, 14);  // cells of the 80 x 48 grid
  ent().SetMemory(int64_t{37}, 6);
  dialect->Repos(ent());
  EXPECT_EQ(dialect->GetCursorX(ent()), 7);
  EXPECT_EQ(dialect->GetCursorY(ent()), 3);
}

}  // namespace
}  // namespace kestrodyn::appleinteger::testing
