// Control: REPEAT through the pending buffer, IF, CATCH and THROW, the exits from procedures, and EXIT.
#include <algorithm>
#include <string>
#include <vector>

#include "core/interfaces/call_stack.h"
#include "core/types/loop_stack.h"
#include "logo_fixture.h"

namespace kestrodyn::logo::testing {
namespace {

using Lines = std::vector<std::string>;

class LogoControlTest : public LogoRealTest {
 protected:
  LogoControlTest() {
    for (const char* l : {"to twice", "repeat 2 [print \"a]", "print \"b", "end",
                          "to once", "repeat 5 [print \"x stop]", "end",
                          "to a1", "a2", "print \"no1", "end", "to a2", "a3", "print \"no2", "end",
                          "to a3", "throw \"TopLevel", "print \"no3", "end",
                          "to up", "throw \"toplevel", "output 1", "end",
                          "to thrower", "throw \"x", "end"})
      Type(l);
  }
  Lines Printed(const std::string& line) {
    apple2helpers::Clearscreen(*ent);
    Type(line);
    return Screen();
  }
};

struct ControlCase {
  const char* line;
  Lines printed;
};

TEST_F(LogoControlTest, Repeat) {
  const ControlCase cases[] = {
      // The rest of a typed line runs before the first copy; in a body each line waits for the loop.
      {.line = "repeat 3 [print \"a] print \"b", .printed = {"b", "a", "a", "a"}},
      {.line = "twice", .printed = {"a", "a", "b"}},
      {.line = "repeat 0 [print \"a]", .printed = {}},
      {.line = "repeat -2 [print \"a]", .printed = {}},
      {.line = "repeat 2.9 [print \"x]", .printed = {"x", "x"}},
      {.line = "repeat \"yes [print \"x]", .printed = {"x"}},
      {.line = "repeat 3", .printed = {}},
      {.line = "repeat [2 [print \"x]]", .printed = {"x", "x"}},
      {.line = "repeat [1]", .printed = {}},
      {.line = "repeat [a b]", .printed = {"EXPECTED A LIST"}},
      {.line = "repeat [print \"x] 3", .printed = {"EXPECTED A LIST"}},
      {.line = "repeat 2 [print \"x] 3", .printed = {"I DON'T KNOW WHAT TO DO WITH 3"}},
      {.line = "repeat :nosuch [print \"x]", .printed = {"NO SUCH VARIABLE :NOSUCH"}},
      // Inner loops finish first.
      {.line = "repeat 2 [repeat 2 [print \"i] print \"o]", .printed = {"i", "i", "o", "i", "i", "o"}},
      // STOP leaves the procedure whose frame holds the copies; at the top level it changes nothing.
      {.line = "once", .printed = {"x"}},
      {.line = "repeat 5 [print \"x stop]", .printed = {"x", "x", "x", "x", "x"}},
      // A failing copy empties the buffer: the later copies never run.
      {.line = "repeat 3 [print \"x print :nosuch]", .printed = {"x", "NO SUCH VARIABLE :NOSUCH"}},
      {.line = "repeat 2 [make \"n 1 print :n]", .printed = {"1", "1"}},
  };
  for (const ControlCase& c : cases) EXPECT_EQ(Printed(c.line), c.printed) << c.line;
}

TEST_F(LogoControlTest, AHugeRepeatStaysInTwoSegmentsAndABreakEndsIt) {
  for (const char* count : {"1000000000", "1e15"}) {
    apple2helpers::Clearscreen(*ent);
    // Typed as the slot takes a line: the buffer starts empty.
    ent->Parse(std::string("repeat ") + count + " [make \"x 1] print \"started");
    size_t most = 0;
    for (int n = 0; n < 2000; n++) {
      clock.now += 1000;
      ent->RunStatementDirect();
      most = std::max(most, ent->PendingSegments());
    }
    EXPECT_EQ(Screen(), (Lines{"started"})) << count;
    EXPECT_EQ(ent->GetState(), EntityState::RUNNING_INTERACTIVE) << count;
    EXPECT_EQ(most, 1u) << count;
    mm->KeyBufferAdd(0, 3);
    clock.now += 1000;
    ent->RunStatementDirect();
    EXPECT_NE(ent->GetState(), EntityState::RUNNING_INTERACTIVE) << count;
  }
}

TEST_F(LogoControlTest, If) {
  const ControlCase cases[] = {
      {.line = "if 1 [print \"t] [print \"f]", .printed = {"t"}},
      {.line = "if 0 [print \"t] [print \"f]", .printed = {"f"}},
      {.line = "if 0 [print \"t]", .printed = {}},
      {.line = "if 2 > 1 [print \"t print \"u]", .printed = {"t", "u"}},
      // A quoted word that is not empty is true.
      {.line = "if \"false [print \"t]", .printed = {"t"}},
      {.line = "if", .printed = {}},
      {.line = "if 1", .printed = {}},
      {.line = "if 1 2", .printed = {"NEED TRUE CONDITION"}},
      {.line = "if :nosuch [print \"t]", .printed = {"NO SUCH VARIABLE :NOSUCH"}},
      // The first list is the then-list, however it was meant: the condition here is NAMEP alone.
      {.line = "if namep [] [print \"t]", .printed = {"FUNCTION NAMEP EXPECTS AT LEAST 1 PARAME", "TER(S)."}},
      {.line = "if 1 [print \"a print :nosuch print \"b] print \"c", .printed = {"a", "NO SUCH VARIABLE :NOSUCH"}},
  };
  for (const ControlCase& c : cases) EXPECT_EQ(Printed(c.line), c.printed) << c.line;
  // Reading the condition leaves a list token as it was.
  auto line = Read("if [] [print 1]");
  ent->SetState(EntityState::RUNNING_INTERACTIVE);
  (void)dialect->ExecuteDirectCommand(*line, *ent, std::make_shared<types::Algorithm>(),
                                      std::make_shared<types::CodeRef>());
  EXPECT_EQ(line->Content[1]->Content, "");
}

TEST_F(LogoControlTest, CatchAndThrow) {
  const ControlCase cases[] = {
      {.line = "catch \"oops [throw \"OOPS] print \"on", .printed = {"on"}},
      {.line = "catch \"oops [throw \"Other]", .printed = {"OTHER"}},
      {.line = "catch \"x [print \"a if 1 [print \"b throw \"x print \"c] print \"d] print \"e",
       .printed = {"a", "b", "e"}},
      {.line = "catch \"x", .printed = {}},
      {.line = "catch \"x \"y", .printed = {"EXPECTED A LIST"}},
      {.line = "catch \"x [print 1] 3", .printed = {"I DON'T KNOW WHAT TO DO WITH 3"}},
      // A procedure's body runs after CATCH has returned.
      {.line = "catch \"x [thrower]", .printed = {"X"}},
      // The swallowed throw has emptied the buffer, the print and the other copies with it.
      {.line = "repeat 3 [catch \"x [throw \"x] print \"y]", .printed = {}},
      {.line = "throw [a b]", .printed = {"A"}},
      {.line = "throw", .printed = {"I NEED A VALUE"}},
      {.line = "throw []", .printed = {"I NEED A VALUE"}},
      {.line = "throw \"", .printed = {"I NEED A VALUE"}},
      {.line = "throw :nosuch", .printed = {"NO SUCH VARIABLE :NOSUCH"}},
      // Three calls deep, every frame is left and the calling line goes on.
      {.line = "a1 print \"next", .printed = {"next"}},
      {.line = "repeat 2 [a1] print \"next", .printed = {"next"}},
      // A reporter left that way gives no value: the statement that needed it is dropped.
      {.line = "print up print \"next", .printed = {"next"}},
      {.line = "throw \"toplevel print \"next", .printed = {"next"}},
  };
  for (const ControlCase& c : cases) {
    EXPECT_EQ(Printed(c.line), c.printed) << c.line;
    EXPECT_EQ(ent->GetStack()->Size(), 0) << c.line;
  }
}

TEST_F(LogoControlTest, ExitsFromProcedures) {
  // Defined twice, so that the body reads its own name as a reporter's.
  for (int n = 0; n < 2; n++)
    for (const char* l : {"to rep :n", "if :n > 2 [output :n]", "output rep :n + 1", "end"}) Type(l);
  for (const char* l : {"to half :n", "output :n / 2", "end", "to both :n", "output (half :n) + (half :n + 2)", "end",
                        "to two", "print (half 4) + (half 8)", "print \"after", "end"})
    Type(l);
  const ControlCase cases[] = {
      {.line = "print rep 0", .printed = {"3"}},
      {.line = "print half 9", .printed = {"4.5"}},
      // Each call of a statement returns into it, the second as well as the first.
      {.line = "print both 4", .printed = {"5"}},
      {.line = "two", .printed = {"6", "after"}},
      // Typed at the top level they change nothing.
      {.line = "stop print \"a", .printed = {"a"}},
      {.line = "end print \"a", .printed = {"a"}},
      {.line = "output 5 print \"a", .printed = {"a"}},
      {.line = "print half :nosuch", .printed = {"NO SUCH VARIABLE :NOSUCH"}},
  };
  for (const ControlCase& c : cases) {
    EXPECT_EQ(Printed(c.line), c.printed) << c.line;
    EXPECT_EQ(ent->GetStack()->Size(), 0) << c.line;
  }
}

// Both kinds of procedure stop at the call-depth bound, and the slot goes on.
TEST_F(LogoControlTest, DeepRecursionRunsOutOfSpace) {
  for (int n = 0; n < 2; n++)
    for (const char* l : {"to r :n", "output r :n + 1", "end"}) Type(l);
  for (const char* l : {"to deeper :n", "deeper :n + 1", "end"}) Type(l);
  for (const char* line : {"print r 1", "deeper 1"}) {
    EXPECT_EQ(Printed(line), (Lines{"OUT OF SPACE"})) << line;
    EXPECT_EQ(ent->GetStack()->Size(), 0) << line;
    EXPECT_EQ(Printed("print 1"), (Lines{"1"})) << line;
  }
}

TEST_F(LogoControlTest, ExitWithoutAParentShowsTheTextScreen) {
  apple2helpers::VectorLayerEnable(*ent, true, true);
  Type("exit");
  EXPECT_FALSE(apple2helpers::IsVectorLayerEnabled(*ent));
  EXPECT_EQ(ent->GetState(), EntityState::STOPPED);
}

// While a traced program runs, a NEXT that goes round the innermost loop ends silent tracing when it is done, even
// when it fails; any other statement leaves it as it was.
TEST_F(LogoControlTest, ANextOfTheInnermostLoopEndsSilentTracing) {
  ent->SetDebug(true);
  ent->SetState(EntityState::RUNNING);
  *ent->GetPC() = types::CodeRef{.Line = 10, .Statement = 1};
  types::LoopState loop;
  loop.Entry = types::CodeRef{.Line = 10, .Statement = 1};
  ent->GetLoopStack()->Add(loop);
  for (const char* line : {"make \"i 1", "next"}) {
    ent->SetSilent(true);
    (void)dialect->ExecuteDirectCommand(*Read(line), *ent, std::make_shared<types::Algorithm>(), ent->GetPC());
    EXPECT_EQ(ent->IsSilent(), std::string(line) != "next") << line;
  }
  ent->SetDebug(false);
}

}  // namespace
}  // namespace kestrodyn::logo::testing
