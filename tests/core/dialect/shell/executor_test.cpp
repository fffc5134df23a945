// The shell's statement executor and its error report.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>

#include "core/dialect/reported.h"
#include "core/interfaces/call_stack.h"
#include "core/interfaces/dyna_coder.h"
#include "core/types/persp_camera_data.h"
#include "shell/shell_fixture.h"
#include "support/assert_ok.h"

namespace kestrodyn::shell::testing {
namespace {

// Sends typed lines, token lists and errors to the shell, then checks the returned error, the
// screen, the log that commands write to, and the simulated clock. A line that cannot be
// dispatched gives its error back from Exec, whereas a command that fails while running has its
// error drawn on the screen and Exec still returns OK, so the tests look in two places. Steps
// inside one test share the shell, log, screen and memory cells. Their order therefore matters,
// and several steps clear the log, the tone cell or the wait before the next check.
class ShellExecutor : public ShellFixture {
 protected:
  // The wait the statement left, in ns from now.
  int64_t Waited() {
    // Both sides are in nanoseconds on the fixture's clock, so the result is zero or negative once
    // the deadline has been reached.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(real->GetWaitUntil().time_since_epoch()).count() -
           clock.now;
  }
  // A fresh wait: the clock past any earlier one.
  void Rewait() { clock.now += 100'000'000'000; }
};

TEST_F(ShellExecutor, DispatchByTheFirstToken) {
  const struct {
    const char* line;
    const char* error;
  } cases[] = {
      {.line = "42", .error = ""},
      {.line = "", .error = ""},
      {.line = "cat = 1", .error = "SYNTAX ERROR"},
      {.line = "display (1", .error = "SYNTAX ERROR"},
      {.line = "+ 1", .error = "SYNTAX ERROR"},
      {.line = "abc@", .error = "SYNTAX ERROR"},
      {.line = "(1)", .error = "SYNTAX ERROR"},
  };
  for (const auto& c : cases) {
    // The prompt is set to something else first, so finding "$" afterwards shows that the
    // statement restored it, on syntax errors too.
    real->SetPrompt(">");
    EXPECT_EQ(Exec(c.line).Text(), c.error) << c.line;
    EXPECT_EQ(real->GetPrompt(), "$") << c.line;
  }
  EXPECT_TRUE(log->lines.empty()) << "nothing ran";
  // A numbered line's empty statement holds the word REM, which is no command.
  TokenList rem;
  // Built by hand and passed directly to ExecuteDirectCommand, so the tokenizer has no part in the
  // result.
  rem.Push(NewToken(TokenType::KEYWORD, "REM"));
  EXPECT_OK(shell->ExecuteDirectCommand(rem, *ent, nullptr, nullptr));
  EXPECT_TRUE(log->lines.empty());
}

// The wait is 625000 ns * 100 / throttle: 50 gives 1250000 and 200 gives 312500. Zero, negative
// and tiny values count as 1 (62500000 ns), while huge and infinite ones count as 10000 (6250 ns).
// NaN has no order, so limits alone cannot place it; it is charged as 100.
TEST_F(ShellExecutor, CommandCostFollowsTheThrottle) {
  const struct {
    float throttle;
    int64_t wait;
  } cases[] = {
      {.throttle = 50, .wait = 1'250'000},
      {.throttle = 100, .wait = 625'000},
      {.throttle = 200, .wait = 312'500},
      // Programs set the throttle: it is kept within 1 to 10000 per cent.
      {.throttle = 0.0001f, .wait = 62'500'000},
      {.throttle = 0, .wait = 62'500'000},
      {.throttle = -5, .wait = 62'500'000},
      {.throttle = 1e9f, .wait = 6'250},
      {.throttle = std::numeric_limits<float>::quiet_NaN(), .wait = 625'000},
      {.throttle = std::numeric_limits<float>::infinity(), .wait = 6'250},
  };
  for (const auto& c : cases) {
    shell->Throttle = c.throttle;
    Rewait();
    ASSERT_OK(Exec("cls"));
    EXPECT_EQ(Waited(), c.wait) << c.throttle;
  }
  // A failing command is charged all the same.
  shell->Throttle = 100;
  // The held command now fails with NOPE, yet Exec below must still return OK, because a failure
  // at run time is reported by the shell and not returned.
  Held("cls")->error = Error("NOPE");
  Rewait();
  ASSERT_OK(Exec("cls"));
  // The remainder check accepts whole multiples of the 625000 ns cost and does not fix their
  // number.
  EXPECT_EQ(Waited() % 625'000, 0) << Waited();
}

TEST_F(ShellExecutor, ErrorReportByState) {
  ASSERT_OK(shell->Parse(*real, "20 cls"));
  ASSERT_OK(shell->Parse(*real, "30 #"));
  const Error err("SYNTAX ERROR");

  // A running program: the line, and the program halts.
  real->SetState(EntityState::RUNNING);
  // GetPC hands out the live position, so writing Line through it moves the program itself.
  real->GetPC()->Line = 20;
  clock.now += 1;
  const int64_t before = clock.now;
  shell->HandleException(*real, err);
  EXPECT_EQ(Screen().back(), "error: SYNTAX ERROR AT LINE 20");
  EXPECT_EQ(real->GetState(), EntityState::STOPPED);
  EXPECT_EQ(ToneCell(), 933u);
  // Reporting the error takes at least 100 ms of simulated time.
  EXPECT_GE(clock.now - before, 100'000'000);
  EXPECT_EQ(apple2helpers::TEXT(*real).CX, 0) << "the line is ended";

  // A typed line: no line number.
  real->SetState(EntityState::RUNNING_INTERACTIVE);
  shell->HandleException(*real, Error("TYPE MISMATCH ERROR"));
  EXPECT_EQ(Screen().back(), "error: TYPE MISMATCH ERROR");

  // Line 0 of a running program shows no number either.
  real->SetState(EntityState::RUNNING);
  real->GetPC()->Line = 0;
  shell->HandleException(*real, Error("AT ZERO"));
  EXPECT_EQ(Screen().back(), "error: AT ZERO");

  // The program's error trap takes it: no line, no halt, but the beep.
  real->SetState(EntityState::RUNNING);
  real->GetPC()->Line = 20;
  real->GetErrorTrap()->Line = 30;
  const auto screen = Screen();
  // Earlier reports left 933 in this cell. Zeroing it makes the later check prove that this call
  // wrote the tone.
  mm->WriteGlobal(memory::MemoryMap::MEMBASE(0) + memory::cell::SpeakerTone, 0);
  shell->HandleException(*real, err);
  EXPECT_EQ(Screen(), screen);
  EXPECT_EQ(real->GetState(), EntityState::RUNNING);
  EXPECT_EQ(real->GetPC()->Line, 30);
  EXPECT_EQ(ToneCell(), 933u);

  // Other states: only the line end and the beep.
  real->SetState(EntityState::PAUSED);
  shell->HandleException(*real, err);
  EXPECT_EQ(Screen(), screen);
  EXPECT_EQ(real->GetState(), EntityState::PAUSED);

  // What a command has shown itself is not shown again, nor does it stop the program or beep.
  real->SetState(EntityState::RUNNING);
  mm->WriteGlobal(memory::MemoryMap::MEMBASE(0) + memory::cell::SpeakerTone, 0);
  shell->HandleException(*real, dialect::Reported());
  EXPECT_EQ(Screen(), screen);
  EXPECT_EQ(real->GetState(), EntityState::RUNNING);
  EXPECT_EQ(ToneCell(), 0u);
}

TEST_F(ShellExecutor, ExtensionCommandInBraces) {
  // Starting in another namespace makes the switch visible: a qualified name that runs leaves
  // "system" current, while the unclosed brace further down must leave "color" alone.
  shell->CurrentNameSpace = "color";
  ASSERT_OK(Exec(R"(system.pause{"a","b"})"));
  EXPECT_EQ(log->lines, std::vector<std::string>{R"(PlusPause: "a" "b")"});
  EXPECT_EQ(shell->CurrentNameSpace, "system");
  // The key includes the opening brace. Running the command also binds it to the interpreter that
  // called it.
  EXPECT_EQ(Plus("system", "pause{")->GetEntity(), ent.get());

  shell->CurrentNameSpace = "color";
  EXPECT_EQ(Exec(R"(system.pause{"a","b")"), Error("SYNTAX ERROR"));
  EXPECT_EQ(shell->CurrentNameSpace, "color");

  // Arguments are evaluated, top-level commas split; a raw command gets them as typed.
  log->lines.clear();
  // Raised so that three arguments are accepted.
  Plus("system", "pause{")->MaxParams = 9;
  ASSERT_OK(Exec("system.pause{1+2, abs(-3), (4,5)}"));
  // ABS is logged first because arguments are evaluated before the command runs. 1+2 gives 3 and
  // abs(-3) gives 3; the comma within brackets does not split, so (4,5) stays one argument and
  // arrives as 9.
  EXPECT_EQ(log->lines, (std::vector<std::string>{"StandardFunctionABS: -3", "PlusPause: 3 3 9"}));
  Plus("system", "pause{")->Raw = true;
  log->lines.clear();
  ASSERT_OK(Exec("system.pause{1+2,x}"));
  // In raw mode nothing is evaluated: the tokens come through joined by spaces, the comma among
  // them, and x is not looked up.
  EXPECT_EQ(log->lines, (std::vector<std::string>{"PlusPause: 1 + 2 , x"}));
  Plus("system", "pause{")->Raw = false;

  // Failures are shown, and a bad argument runs nothing.
  log->lines.clear();
  Rewait();
  ASSERT_OK(Exec("system.pause{1 / 0}"));
  EXPECT_EQ(Screen().back(), "error: DIVIDE BY ZERO ERROR");
  EXPECT_TRUE(log->lines.empty());
  Plus("system", "pause{")->error = Error("File Not Found");
  ASSERT_OK(Exec("system.pause{1}"));
  EXPECT_EQ(Screen().back(), "error: File Not Found");
  // Rewait put the clock past the old deadline, and neither failing call may have set a later one.
  EXPECT_LE(Waited(), 0) << "no cost is charged";
}

// A procedure with nothing but a code body. GetCode shares the same Algorithm that the test holds,
// so lines added after registration are seen by the shell.
class Procedure : public interfaces::DynaCoder {
 public:
  std::shared_ptr<types::Algorithm> GetCode() override { return code; }
  std::shared_ptr<interfaces::Dialecter> GetDialect() override { return nullptr; }
  std::pair<std::string, TokenList> GetFunctionSpec() override { return {}; }
  int64_t GetParamCount() override { return 0; }
  std::vector<std::string> GetRawCode() override { return {}; }
  bool HasParams() override { return false; }
  void Init() override {}
  bool IsHidden() override { return false; }
  Error Parse(const std::string&) override { return {}; }
  void SeedParams(const TokenList&, interfaces::Interpretable&) override {}
  void SeedParamsData(const TokenList&, interfaces::Interpretable&) override {}
  void SetDialect(std::shared_ptr<interfaces::Dialecter>) override {}
  void SetHidden(bool) override {}
  std::shared_ptr<types::Algorithm> code = std::make_shared<types::Algorithm>();
};

TEST_F(ShellExecutor, UserDefinedCommand) {
  auto proc = std::make_shared<Procedure>();
  shell->DynaCommands["greet"] = proc;
  // The body is still empty, which is an error returned to the caller and not a silent success.
  EXPECT_EQ(Exec("greet 1"), Error("Dynamic Code Hook has no content"));
  types::Line line;
  line.Push(types::Statement(*shell->Tokenize(runestring::Cast("cls"))));
  proc->code->Put(5, line);
  ASSERT_OK(Exec("GREET 1"));
  EXPECT_EQ(real->GetStack()->Size(), 1);
  EXPECT_EQ(real->GetLPC()->Line, 5);
}

TEST_F(ShellExecutor, WordsRunProgramFilesByExtension) {
  const struct {
    const char* name;
    std::vector<const char*> files;
    const char* line;
    const char* language;
    const char* program;
  } cases[] = {
      {.name = "shell script", .files = {"hello.bat"}, .line = "hello a b", .language = "shell", .program = "/local/hello"},
      {.name = "apl first", .files = {"hello.bat", "hello.apl"}, .line = "HELLO", .language = "fp",
       .program = "/local/hello"},
      {.name = "short extension", .files = {"hello.a"}, .line = "hello", .language = "fp", .program = "/local/hello"},
      {.name = "save state", .files = {"hello.frz"}, .line = "hello", .language = "fp", .program = "/local/hello"},
      {.name = "logo", .files = {"turtle.lgo"}, .line = "turtle", .language = "logo", .program = "/local/turtle"},
      {.name = "in a folder", .files = {"games/hello.int"}, .line = "local/games/hello",
       .language = "int", .program = "local/games/hello"},
      {.name = "work folder", .files = {"hello.z"}, .line = "./hello", .language = "shell", .program = "/local/hello"},
  };
  for (const auto& c : cases) {
    // The folder is emptied for each case, since a file left over with a preferred extension, such
    // as hello.apl over hello.bat, would win.
    std::filesystem::remove_all(home / "Kestrodyn");
    for (const char* f : c.files) WriteFile(f, "10 cls\n");
    ent->made.clear();
    ent->child = nullptr;
    log->lines.clear();
    const int64_t before = clock.now;
    ASSERT_OK(Exec(c.line)) << c.name;
    // An ASSERT, because the next line indexes the first child.
    ASSERT_EQ(ent->made.size(), 1u) << c.name;
    auto child = ent->made[0];
    EXPECT_EQ(ent->child, child) << c.name;
    EXPECT_EQ(child->language, c.language) << c.name;
    EXPECT_EQ(child->program, c.program) << c.name;
    EXPECT_EQ(child->calls, std::vector<std::string>{"Run false"}) << c.name;
    EXPECT_GE(clock.now - before, 50'000'000) << c.name;
  }
  // Uses the child left by the last case, "./hello": its name drops the folder part.
  EXPECT_EQ(ent->made[0]->name, "hello");
  std::filesystem::remove_all(home / "Kestrodyn");
  // An empty file is enough to be started; the words after the name become the child's parameters.
  WriteFile("hello.bat", "");
  ent->made.clear();
  ASSERT_OK(Exec("hello a b"));
  ASSERT_EQ(ent->made.size(), 1u);
  EXPECT_EQ(dialect::TokenListAsString(*ent->made[0]->params), "a b");
  EXPECT_TRUE(ent->made[0]->params->Open);
}

TEST_F(ShellExecutor, StartingAProgramResetsTheCamera) {
  WriteFile("hello.bat", "");
  // Address of the camera record in use: the start of the records plus the record size times the
  // configured index.
  const int64_t g = memory::MemoryMap::MEMBASE(0) + memory::cell::GFXCameraRecords +
                    types::PerspCameraData::kWords * mm->GetCameraConfigure(0);
  memory::MemoryControlBlock mcb(mm.get());
  mcb.Add(mm->BlockRead(g, types::PerspCameraData::kWords), g);
  types::PerspCameraData cam(std::move(mcb));
  // cam works on the shared memory block, so the reset made by the shell shows through it: 3 is
  // written here and 16 is read back after the start.
  cam.SetZoom(3);
  ASSERT_OK(Exec("hello"));
  EXPECT_EQ(cam.GetZoom(), 16);
}

TEST_F(ShellExecutor, UnknownWords) {
  const struct {
    const char* line;
    const char* error;
  } cases[] = {
      {.line = "foo", .error = "error: Unrecognised command: foo"},
      {.line = "FOO 1 2", .error = "error: Unrecognised command: foo"},
      {.line = "games/hello", .error = "error: Unrecognised command: hello"},
      {.line = "\"some thing\"", .error = "error: Unrecognised command: some thing"},
      {.line = "../../etc/passwd", .error = "error: Unrecognised command: passwd"},
  };
  // With hello.bat present, "games/hello" must still fail: the folder part counts and the shell
  // does not fall back to the bare name. The message shows just the last path part, in lower case.
  WriteFile("hello.bat", "");
  for (const auto& c : cases) {
    mm->WriteGlobal(memory::MemoryMap::MEMBASE(0) + memory::cell::SpeakerTone, 0);
    ASSERT_OK(Exec(c.line)) << c.line;
    EXPECT_EQ(Screen().back(), c.error);
    EXPECT_EQ(ToneCell(), 933u);
    EXPECT_TRUE(ent->made.empty());
  }
}

}  // namespace
}  // namespace kestrodyn::shell::testing
