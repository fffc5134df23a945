// Names: MAKE and LOCAL store in the current call's own map, and what a name holds.
#include <string>
#include <vector>

#include "core/dialect/logo/standard_command_make.h"
#include "logo_fixture.h"

namespace kestrodyn::logo::testing {
namespace {

using Lines = std::vector<std::string>;

class LogoNamesTest : public LogoRealTest {
 protected:
  Lines Printed(const std::string& line) {
    apple2helpers::Clearscreen(*ent);
    Type(line);
    return Screen();
  }
  void Define(std::initializer_list<const char*> lines) {
    for (const char* l : lines) Type(l);
  }
  TokenPtr Global(const std::string& key) { return ent->GetData(key); }
};

struct MakeCase {
  const char* line;
  Lines printed;
};

TEST_F(LogoNamesTest, MakeAndLocalStoreValues) {
  const MakeCase cases[] = {
      {.line = "make \"x 5 print :x", .printed = {"5"}},
      {.line = "local \"x 5 print :x", .printed = {"5"}},
      {.line = "make \"X 2 + 3 print :x", .printed = {"5"}},
      {.line = "make \"l [a [b] c] show :l", .printed = {"[a [b] c]"}},
      // The first input is never evaluated: :y names y itself.
      {.line = "make \"y \"z make :y 3 print :y", .printed = {"3"}},
      {.line = "make", .printed = {"I NEED A VALUE"}},
      {.line = "make \"w :nosuch", .printed = {"NO SUCH VARIABLE :NOSUCH"}},
  };
  for (const MakeCase& c : cases) EXPECT_EQ(Printed(c.line), c.printed) << c.line;
  // A failed value stores nothing; no value stores the empty word.
  EXPECT_FALSE(Global(":w"));
  Type("make \"e");
  ASSERT_TRUE(Global(":e"));
  EXPECT_EQ(Global(":e")->Content, "");
  EXPECT_FALSE(Global(":z"));
  // One type under both words, the flag set only on "local".
  auto* make = dynamic_cast<StandardCommandMAKE*>(dialect->Commands.Get("make").get());
  auto* local = dynamic_cast<StandardCommandMAKE*>(dialect->Commands.Get("local").get());
  ASSERT_TRUE(make && local);
  EXPECT_FALSE(make->Local);
  EXPECT_TRUE(local->Local);
}

TEST_F(LogoNamesTest, ALiteralListIsStoredAsAnOpenCopy) {
  auto line = Read("make \"l [a b]");
  ent->SetState(EntityState::RUNNING_INTERACTIVE);
  ASSERT_FALSE(dialect->ExecuteDirectCommand(*line, *ent, std::make_shared<types::Algorithm>(),
                                             std::make_shared<types::CodeRef>()));
  const types::TokenList* literal = line->Content[2]->List.get();
  TokenPtr held = Global(":l");
  ASSERT_TRUE(held && held->List);
  EXPECT_NE(held->List.get(), literal);
  EXPECT_TRUE(held->List->IsOpen());
  EXPECT_FALSE(literal->IsOpen());
  EXPECT_EQ(Shown(*held), "[a b]");
  // A list that is already a name's is shared, not copied again.
  Type("make \"m :l");
  EXPECT_EQ(Global(":m")->List, held->List);
}

TEST_F(LogoNamesTest, AProcedureWritesOnlyItsOwnNames) {
  Define({"to inner", "print :x", "end", "to setx :n", "make \"x :n", "local \"y 7", "inner", "print :x", "end"});
  EXPECT_EQ(Printed("make \"x 5 setx 1 print :x"), (Lines{"1", "1", "5"}));
  EXPECT_EQ(Global(":x")->Content, "5");
  EXPECT_FALSE(Global(":y"));
  EXPECT_FALSE(Global(":n"));
}

}  // namespace
}  // namespace kestrodyn::logo::testing
