// The Integer BASIC extension-command table: every key of the Integer set and none other, an object of its own
// for each key, and the keys whose objects differ by family.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <typeinfo>

#include "core/dialect/appleinteger/dialect_appleinteger.h"
#include "core/dialect/plus/plus_buglist.h"
#include "core/dialect/plus/registry.h"
#include "core/interfaces/function_list.h"
#include "core/interfaces/functioner.h"
#include "core/interfaces/name_space_function_list.h"

namespace kestrodyn::appleinteger::testing {
namespace {

TEST(IntegerExtensionCommands, EveryKeyOfTheSetHasAnObjectOfItsOwn) {
  auto d = NewDialectAppleInteger();
  std::set<const void*> objects;
  size_t keys = 0;
  for (const auto& [family, names] : d->PlusFunctions.Content) {
    EXPECT_TRUE(family.starts_with("@")) << family;
    for (const auto& [name, command] : names.Content) {
      ++keys;
      objects.insert(command.get());
      EXPECT_EQ(d->GetPlusFunctions().Get(family + "." + name), command) << family << "." << name;
    }
  }
  EXPECT_EQ(d->PlusFunctions.Content.size(), 33u);
  EXPECT_EQ(keys, 177u);
  EXPECT_EQ(objects.size(), keys);
  for (const plus::Row& row : plus::Rows()) {
    const std::string key = "@" + std::string(row.Family) + "." + std::string(row.Name);
    EXPECT_EQ(d->GetPlusFunctions().ContainsKey(key), (row.Dialects & plus::kInteger) != 0) << key;
  }
  EXPECT_NE(NewDialectAppleInteger()->GetPlusFunctions().Get("@audio.tone{"),
            d->GetPlusFunctions().Get("@audio.tone{"));
}

TEST(IntegerExtensionCommands, FamiliesChooseTheReportTypeAndShareTypes) {
  auto d = NewDialectAppleInteger();
  auto bugs = std::dynamic_pointer_cast<plus::PlusBugList>(d->PlusFunctions.Get("@bug").Get("list{"));
  auto features = std::dynamic_pointer_cast<plus::PlusBugList>(d->PlusFunctions.Get("@feature").Get("list{"));
  ASSERT_TRUE(bugs);
  ASSERT_TRUE(features);
  EXPECT_EQ(bugs->Type, filerecord::BugTypeBug);
  EXPECT_EQ(features->Type, filerecord::BugTypeFeature);
  auto dob = d->PlusFunctions.Get("@user").Get("dob{");
  auto password = d->PlusFunctions.Get("@user").Get("changepassword{");
  ASSERT_TRUE(dob);
  ASSERT_TRUE(password);
  EXPECT_NE(dob, password);
  // typeid of a plain reference: of *dob it evaluates the smart pointer's operator*, which clang warns of.
  const auto& dobCommand = *dob;
  const auto& passwordCommand = *password;
  EXPECT_EQ(typeid(dobCommand), typeid(passwordCommand));
}

}  // namespace
}  // namespace kestrodyn::appleinteger::testing
