// User reporters: procedures that give a value with OUTPUT, run to their end inside the evaluation.
#include <string>
#include <vector>

#include "core/interfaces/call_stack.h"
#include "logo_fixture.h"
#include "support/assert_ok.h"

namespace kestrodyn::logo::testing {
namespace {

using ReporterLines = std::vector<std::string>;

class LogoReporterTest : public LogoTest {
 protected:
  LogoReporterTest() {
    for (const char* l : {"to half :n", "output :n / 2", "end", "to nag :n", "stop", "output 1", "end",
                          "to keep :l", "output :l", "end", "to bad",
                          "print :nosuch", "output 1", "end", "to slow :n", "pause", "output :n", "end"})
      Type(l);
    // Known as a reporter before its body names it, so that the body calls it.
    for (const char* l : {"to deep :n", "output 1", "end", "to deep :n", "output deep :n", "end"}) Type(l);
    log->lines.clear();
  }
  // Types the line on a clear screen, then gives the rows it printed.
  ReporterLines Printed(const std::string& line) {
    apple2helpers::Clearscreen(*ent);
    Type(line);
    return Screen();
  }
  size_t CallDepth() { return static_cast<size_t>(ent->GetStack()->Size()); }
};

struct ReporterCase {
  const char* line;
  ReporterLines printed;
  ReporterLines logged = {};
};

TEST_F(LogoReporterTest, ValuesAndErrors) {
  const ReporterCase cases[] = {
      {.line = "print half 9", .printed = {"4.5"}},
      // Below "+" in precedence: the sum is the input.
      {.line = "print half 9 + 1", .printed = {"5"}},
      {.line = "print half half 8", .printed = {"2"}},
      {.line = "print 10 - 4 / 8", .printed = {"9.5"}},
      // A list input stays one value and is not run.
      {.line = "show keep [fd 10]", .printed = {"[fd 10]"}, .logged = {"show [fd 10]"}},
      {.line = "print nag 1", .printed = {"NAG DIDN'T OUTPUT"}},
      {.line = "print half", .printed = {"NOT ENOUGH INPUTS TO HALF"}},
      {.line = "print half 2 print nag 1", .printed = {"1", "NAG DIDN'T OUTPUT"}},
      // The body's error is shown once, and the rest of the line does not run.
      {.line = "print bad print 2", .printed = {"NO SUCH VARIABLE :NOSUCH"}},
      {.line = "print deep 1", .printed = {"OUT OF SPACE"}},
  };
  for (const ReporterCase& c : cases) {
    log->lines.clear();
    EXPECT_EQ(Printed(c.line), c.printed) << c.line;
    if (!c.logged.empty()) {
      EXPECT_EQ(log->lines, c.logged) << c.line;
    }
    EXPECT_EQ(CallDepth(), 0u) << c.line;
    EXPECT_FALSE(ent->GetCallReturnToken()) << c.line;
    EXPECT_EQ(Printed("print 1"), (ReporterLines{"1"})) << c.line;
  }
}

TEST_F(LogoReporterTest, AWaitInsideRunsOnTheInjectedClock) {
  const int64_t start = clock.now;
  EXPECT_EQ(Printed("print slow 3 print 4"), (ReporterLines{"3", "4"}));
  EXPECT_GE(clock.now - start, 500'000'000);
}

TEST_F(LogoReporterTest, ARestartRequestEndsTheCall) {
  mm->IntSetSlotRestart(0, true);
  ent->SetState(EntityState::RUNNING_INTERACTIVE);
  auto [value, err] = Eval("slow 3");
  EXPECT_TRUE(dialect::IsReported(err));
  EXPECT_TRUE(log->lines.empty());
  mm->IntSetSlotRestart(0, false);
}

TEST_F(LogoReporterTest, NoCallOutsideARun) {
  ent->SetState(EntityState::STOPPED);
  auto [value, err] = Eval("half 9");
  EXPECT_EQ(err.Text(), "HALF DIDN'T OUTPUT");
  EXPECT_EQ(CallDepth(), 0u);
}

TEST_F(LogoReporterTest, InARunningProgram) {
  ASSERT_OK(dialect->Parse(*ent, "10 print half 7"));
  ASSERT_OK(dialect->Parse(*ent, "20 print nag 1"));
  ASSERT_OK(dialect->Parse(*ent, "30 print 5"));
  apple2helpers::Clearscreen(*ent);
  ent->Run(false);
  for (int n = 0; n < 1000 && ent->GetState() == EntityState::RUNNING; n++) {
    clock.now += 1000;
    ent->RunStatement();
  }
  EXPECT_EQ(Screen(), (ReporterLines{"3.5", "NAG DIDN'T OUTPUT"}));
  EXPECT_EQ(ent->GetState(), EntityState::STOPPED);
}

}  // namespace
}  // namespace kestrodyn::logo::testing
