// The Integer BASIC dialect object: its settings, the screen set-up on entry and the error report.
#include "core/dialect/appleinteger/dialect_appleinteger.h"

#include <gtest/gtest.h>

#include "appleinteger_fixture.h"
#include "core/dialect/core_function.h"
#include "core/interfaces/commander.h"
#include "core/memory/cells.h"

namespace kestrodyn::appleinteger::testing {
namespace {

TEST(DialectAppleIntegerSettings, NewDialectHasItsSettingsAndEveryKeyNumbered) {
  auto d = NewDialectAppleInteger();
  EXPECT_EQ(d->ShortName, "int");
  EXPECT_EQ(d->LongName, "Integer BASIC");
  EXPECT_EQ(d->Title, "INTEGER");
  EXPECT_EQ(d->VarSuffixes, "%$");
  EXPECT_EQ(d->DefaultCost, 1250000);
  EXPECT_EQ(d->Throttle, 100.0f);
  EXPECT_EQ(d->IPS, -1);
  EXPECT_TRUE(d->UpperOnly);
  EXPECT_EQ(d->ArrayDimDefault, 10);
  EXPECT_EQ(d->ArrayDimMax, 65535);
  EXPECT_EQ(d->lastLineNumber, 0);
  ASSERT_NE(d->ImpliedAssign, nullptr);
  EXPECT_EQ(d->Commands.Content.size(), 59u);
  EXPECT_EQ(d->Functions.Content.size(), 8u);
  for (const auto& [key, command] : d->Commands.Content) EXPECT_TRUE(d->TokenMapping.contains(key)) << key;
  for (const auto& [key, function] : d->Functions.Content) EXPECT_TRUE(d->TokenMapping.contains(key)) << key;
  for (const char* word : {"or", "and", "not"}) EXPECT_TRUE(d->TokenMapping.contains(word)) << word;
}

}  // namespace
}  // namespace kestrodyn::appleinteger::testing
