// The Integer BASIC keyword and function tables: the keys, the types behind them, their flags, and an object of
// its own for every key.
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "core/dialect/appleinteger/dialect_appleinteger.h"
#include "core/dialect/applesoft/standard_command_gr2.h"
#include "core/dialect/applesoft/standard_command_htab.h"
#include "core/dialect/applesoft/standard_command_input.h"
#include "core/dialect/applesoft/standard_command_nop.h"
#include "core/dialect/command.h"

namespace kestrodyn::appleinteger::testing {
namespace {

TEST(AppleIntegerKeywords, KeysTypesAndFlags) {
  auto d = NewDialectAppleInteger();
  // Compares the exact dynamic type, so a class derived from the expected one fails too. The null
  // test comes first, so a key without a command gives false.
  auto is = [&](const std::string& key, const std::type_info& type) {
    auto c = d->Commands.Get(key);
    return c && typeid(*c) == type;
  };
  EXPECT_TRUE(is("gr3", typeid(applesoft::StandardCommandGR2)));
  // GR3 runs GR2's type, yet each key needs its own object, or a field set for one would change
  // the other.
  EXPECT_NE(d->Commands.Get("gr3"), d->Commands.Get("gr2"));
  EXPECT_TRUE(is("tab", typeid(applesoft::StandardCommandHTAB)));
  for (const char* nop : {"then", "at", "to", "step"}) EXPECT_TRUE(is(nop, typeid(applesoft::StandardCommandNOP))) << nop;
  // The HTAB command is reached only as TAB here; its Applesoft name must stay out of the table.
  for (const char* absent : {"cont", "clear", "htab", "home", "onerr"}) EXPECT_FALSE(d->Commands.ContainsKey(absent)) << absent;
  for (const char* absent : {"tab(", "int(", "chr$("}) EXPECT_FALSE(d->Functions.ContainsKey(absent)) << absent;

  const struct {
    const char* key;
    bool noTokens;
    bool immediate;
  } flags[] = {{"edit", true, true},  {"rem", true, false},     {"cat", false, true}, {"catalog", false, true},
               {"lang", false, true}, {"new", false, false},    {"print", false, false}, {"xlist", false, true},
               {"exit", false, true}, {"feedback", false, true}, {"package", false, true}};
  for (const auto& f : flags) {
    // The flags are fields of dialect::Command, hence the cast; the assertion below ends the test
    // before a null pointer is read.
    auto c = std::dynamic_pointer_cast<dialect::Command>(d->Commands.Get(f.key));
    ASSERT_NE(c, nullptr) << f.key;
    EXPECT_EQ(c->NoTokens, f.noTokens) << f.key;
    EXPECT_EQ(c->ImmediateMode, f.immediate) << f.key;
    EXPECT_EQ(c->Cost, 0) << f.key;
  }
  auto input = std::dynamic_pointer_cast<applesoft::StandardCommandINPUT>(d->Commands.Get("input"));
  ASSERT_NE(input, nullptr);
  EXPECT_TRUE(input->IgnoreComma);
}

}  // namespace
}  // namespace kestrodyn::appleinteger::testing
