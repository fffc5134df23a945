/*
 * Checks lookup by name from both sides: listed names load, an absent one fails.
 */
#include "assets/assets.h"
#include "support/assert_ok.h"

#include <gtest/gtest.h>

namespace kestrodyn::assets {
namespace {

TEST(Assets, EveryListedNameIsFound) {
  for (const std::string& name : Names()) {
    auto data = Get(name);
    ASSERT_OK(data) << name;
  }
}

// The message is compared whole, so rewording the error breaks this test.
TEST(Assets, MissingNameFails) {
  EXPECT_FALSE(Find("no/such/file"));
  auto r = Get("no/such/file");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.Err().Text(), "Asset no/such/file not found");
}

}  // namespace
}  // namespace kestrodyn::assets
