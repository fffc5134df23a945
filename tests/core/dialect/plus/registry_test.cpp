// The key table: each dialect holds exactly its keys, each with an object of its own of the bound type, and the
// text a program writes finds the command.
#include "core/dialect/plus/registry.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/dialect/applesoft/dialect_applesoft.h"
#include "core/dialect/core_function.h"
#include "core/dialect/shell/dialect_shell.h"
#include "core/interfaces/functioner.h"

namespace kestrodyn::plus {
namespace {

// The keys a dialect must hold, as it writes them.
std::set<std::string> KeysOf(DialectSet dialect) {
  std::set<std::string> keys;
  for (const Row& row : Rows()) {
    if (!(row.Dialects & dialect)) continue;
    const std::string family = (dialect & (kApplesoft | kInteger) ? "@" : "") + std::string(row.Family);
    keys.insert(family + "." + std::string(row.Name));
  }
  return keys;
}

void ExpectExactly(dialect::Dialect& d, DialectSet dialect) {
  std::set<std::string> held;
  std::set<interfaces::Functioner*> objects;
  for (const auto& [key, fn] : d.GetPlusFunctions().Content) {
    held.insert(key);
    ASSERT_TRUE(fn) << key;
    objects.insert(fn.get());
  }
  EXPECT_EQ(held, KeysOf(dialect));
  EXPECT_EQ(objects.size(), held.size()) << "every key has its own object";
}

TEST(Registry, EachDialectHoldsItsKeysWithAnObjectEach) {
  auto applesoft = applesoft::NewDialectApplesoft();
  ExpectExactly(*applesoft, kApplesoft);
  auto shell = shell::NewDialectShell();
  ExpectExactly(*shell, kShell);
  // Two dialects never share an object.
  auto other = applesoft::NewDialectApplesoft();
  for (const auto& [key, fn] : applesoft->GetPlusFunctions().Content)
    EXPECT_NE(fn, other->GetPlusFunctions().Get(key)) << key;
}

TEST(Registry, RowsAreWholeAndTheirTypesFound) {
  std::set<std::string> keys;
  for (const Row& row : Rows()) {
    const std::string key = std::string(row.Family) + "." + std::string(row.Name);
    EXPECT_TRUE(keys.insert(key).second) << "one row per key: " << key;
    EXPECT_TRUE(row.Name.ends_with("{")) << key;
    EXPECT_NE(row.Dialects, 0u) << key;
    EXPECT_TRUE(row.Subsystem == 20 || row.Subsystem == 21) << key;
    ASSERT_TRUE(row.Make) << key;
    auto made = row.Make();
    ASSERT_TRUE(made) << key;
    EXPECT_NE(made, row.Make()) << "a new object each time: " << key;
    EXPECT_NE(made->GetName(), "unknown") << key;
    const Row* first = FindType(row.Type);
    ASSERT_TRUE(first) << row.Type;
    EXPECT_EQ(first->Type, row.Type);
  }
  EXPECT_EQ(FindType("PlusNoSuchCommand"), nullptr);
}

TEST(Registry, ProgramTextFindsTheCommand) {
  auto d = applesoft::NewDialectApplesoft();
  // Applesoft folds the text to lower case before the look-up.
  for (const char* text : {"@AUDIO.TONE{", "@audio.tone{", "@Audio.Tone{"}) {
    auto tl = d->Tokenize(runestring::Cast(std::string(text) + "1,2}"));
    ASSERT_GE(tl->Size(), 1) << text;
    EXPECT_EQ(tl->Get(0)->Type, types::TokenType::PLUSFUNCTION) << text;
  }
  // A key the dialect does not register is no command there.
  auto tl = d->Tokenize(runestring::Cast("@audio.nosuch{1}"));
  EXPECT_NE(tl->Get(0)->Type, types::TokenType::PLUSFUNCTION);
}

// A shell's own makers stand in for a row's type; a row they have nothing for is left out.
TEST(Registry, MakersChooseTheObjects) {
  dialect::Dialect d;
  int asked = 0;
  Register(d, kApplesoft, [&](const Row&) -> std::shared_ptr<interfaces::Functioner> {
    asked++;
    return nullptr;
  });
  EXPECT_EQ(asked, static_cast<int>(KeysOf(kApplesoft).size()));
  EXPECT_TRUE(d.GetPlusFunctions().Content.empty());
}

}  // namespace
}  // namespace kestrodyn::plus
