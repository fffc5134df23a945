// Names: MAKE and LOCAL store in the current call's own map, and what a name holds.
#include <string>
#include <vector>

#include "core/dialect/logo/standard_command_make.h"
#include "core/interfaces/dyna_coder.h"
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

TEST_F(LogoNamesTest, ToStartsADefinition) {
  Type("to");
  EXPECT_FALSE(dialect->DefineMode);
  EXPECT_EQ(ent->GetPrompt(), "?");
  EXPECT_EQ(Printed("to square :size fd 10"), Lines{});
  EXPECT_TRUE(dialect->DefineMode);
  EXPECT_EQ(ent->GetPrompt(), ">");
  EXPECT_EQ(dialect->DefineParams, (std::vector<std::string>{":size"}));
  Type("repeat 4 [fd :size rt 90] print \"done");
  EXPECT_EQ(Printed("end"), (Lines{"DEFINED SQUARE"}));
  EXPECT_EQ(ent->GetPrompt(), "?");
  // The command after the inputs was dropped; two commands on a line became two lines.
  EXPECT_EQ(dialect->GetDynamicCommandDef("square"),
            (std::vector<std::string>{"TO square :size", "REPEAT 4 [FD :size RT 90]", "PRINT \"done", "END"}));
  EXPECT_EQ(Printed("pots"), (Lines{"SQUARE"}));
  // A quoted name is evaluated; its error leaves no definition behind.
  Type("to \"tri");
  Type("end");
  EXPECT_EQ(Printed("pots"), (Lines{"SQUARE", "TRI"}));
  // A name that is no word starts nothing.
  EXPECT_EQ(Printed("to :nosuch"), (Lines{"TO DOESN'T LIKE :NOSUCH AS INPUT"}));
  EXPECT_FALSE(dialect->DefineMode);
  EXPECT_EQ(ent->GetPrompt(), "?");
}

class LogoWorkspaceNamesTest : public LogoNamesTest {
 protected:
  LogoWorkspaceNamesTest() {
    Define({"to square", "fd 1", "end", "to tri", "fd 2", "end", "to half :n", "output :n / 2", "end"});
  }
  bool Buried(const char* name) {
    auto p = dialect->GetDynaCommand(name);
    if (!p) p = dialect->GetDynaFunction(name);
    return p && p->IsHidden();
  }
};

struct BuryCase {
  const char* line;
  Lines pots;
  Lines printed = {};
};

TEST_F(LogoWorkspaceNamesTest, BuryAndPots) {
  const BuryCase cases[] = {
      {.line = "bury \"square", .pots = {"TRI"}},
      {.line = "unbury \"SQUARE", .pots = {"SQUARE", "TRI"}},
      {.line = "bury [square tri]", .pots = {}},
      {.line = "unbury [square nothing tri]", .pots = {"SQUARE", "TRI"}},
      {.line = "bury \"nothing", .pots = {"SQUARE", "TRI"}},
      {.line = "buryall", .pots = {}},
      {.line = "unburyall", .pots = {"SQUARE", "TRI"}},
      // The first evaluation error is reported and nothing changes.
      {.line = "bury :nosuch", .pots = {"SQUARE", "TRI"}, .printed = {"NO SUCH VARIABLE :NOSUCH"}},
  };
  for (const BuryCase& c : cases) {
    EXPECT_EQ(Printed(c.line), c.printed) << c.line;
    EXPECT_EQ(Printed("pots"), c.pots) << c.line;
  }
  // A reporter is never listed, takes BURY's mark, and is left alone by BURYALL.
  Type("bury [half]");
  EXPECT_TRUE(Buried("half"));
  Type("unburyall");
  EXPECT_TRUE(Buried("half"));
  Type("erall");
  EXPECT_EQ(Printed("pots"), Lines{});
  EXPECT_EQ(Printed("print half 4"), (Lines{"I DON'T KNOW HOW TO HALF"}));
}

TEST_F(LogoWorkspaceNamesTest, ErallKeepsNames) {
  Type("make \"x 5 bury \"square");
  EXPECT_EQ(Printed("erall pots print :x"), (Lines{"5"}));
  EXPECT_FALSE(dialect->GetDynaCommand("square"));
}

TEST_F(LogoWorkspaceNamesTest, NameMarks) {
  Type("make \"x 5 make \"y 6 buryname \"x");
  EXPECT_TRUE(Global(":x")->Hidden);
  EXPECT_FALSE(Global(":y")->Hidden);
  // A value read from a buried name brings the mark along; a new value clears it.
  Type("make \"z :x");
  EXPECT_TRUE(Global(":z")->Hidden);
  Type("make \"x 7 unburyname [z]");
  EXPECT_FALSE(Global(":x")->Hidden);
  EXPECT_FALSE(Global(":z")->Hidden);
  EXPECT_EQ(Printed("buryname [:x y] print namep \"x"), (Lines{"1"}));
  EXPECT_TRUE(Global(":x")->Hidden && Global(":y")->Hidden);
  EXPECT_EQ(Printed("buryname :nosuch"), (Lines{"NO SUCH VARIABLE :NOSUCH"}));
  // Inside a procedure BURYALL marks only that call's names.
  Define({"to hideall :p", "make \"q 1", "buryall", "print namep \"x", "end"});
  Type("unburyname [x y] hideall 3");
  EXPECT_FALSE(Global(":x")->Hidden);
  EXPECT_FALSE(Global(":y")->Hidden);
  EXPECT_TRUE(Buried("square"));
  Type("buryall");
  EXPECT_TRUE(Global(":x")->Hidden && Global(":y")->Hidden);
}

TEST_F(LogoNamesTest, Namep) {
  Define({"to outer :size", "inner", "end", "to inner", "print namep \"size", "end"});
  const MakeCase cases[] = {
      {.line = "make \"x 5 print namep \"x", .printed = {"1"}},
      {.line = "print namep \"X", .printed = {"1"}},
      {.line = "print namep \"never", .printed = {"0"}},
      {.line = "make \"e print namep \"e", .printed = {"1"}},
      // A procedure's input is seen in the procedures it calls, and is gone after it returns.
      {.line = "outer 3 print namep \"size", .printed = {"1", "0"}},
      {.line = "print namep", .printed = {"FUNCTION NAMEP EXPECTS AT LEAST 1 PARAME", "TER(S)."}},
  };
  for (const MakeCase& c : cases) EXPECT_EQ(Printed(c.line), c.printed) << c.line;
}

}  // namespace
}  // namespace kestrodyn::logo::testing
