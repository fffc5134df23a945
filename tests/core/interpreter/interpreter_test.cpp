// The interpreter record, run loop, positions, calls, waits, the machine-code state and resets, through the test
// dialect.
#include <gtest/gtest.h>

#include <functional>

#include "base/panic.h"
#include "core/hardware/apple2helpers/cpu.h"
#include "core/interfaces/call_stack.h"
#include "core/interfaces/countable.h"
#include "core/interfaces/stack_entry.h"
#include "core/interpreter/dialect_registry.h"
#include "core/settings/settings.h"
#include "core/syncmanager/variable_syncher.h"
#include "core/types/layer_record_mapped.h"
#include "core/types/loop_stack.h"
#include "core/types/pack_name.h"
#include "interpreter/fixture.h"

namespace kestrodyn::interpreter::testing {
namespace {

using types::CodeRef;
using types::EntityState;

class InterpreterTest : public InterpreterFixture {};

// Sets only the name, which is what the loop look-ups in these tests go by.
types::LoopState Loop(const char* name) {
  types::LoopState s;
  s.VarName = name;
  return s;
}

// Uses slot 3 instead of 0, so a set-up that wrote to the first slot by mistake would fail the
// memory checks.
TEST_F(InterpreterTest, NewInterpreterForSlot3) {
  auto i = Make(3);
  ASSERT_TRUE(i);
  EXPECT_EQ(i->GetState(), EntityState::EMPTY);
  EXPECT_EQ(i->GetSpeed(), 255);
  EXPECT_TRUE(i->IsBreakable());
  EXPECT_EQ(i->GetCurrentPage(), "HGR1");
  EXPECT_EQ(i->GetDisplayPage(), "HGR1");
  // Read low byte first, the two cells give 0x0801.
  EXPECT_EQ(mm->ReadInterpreterMemory(3, 0x67), 1u);
  EXPECT_EQ(mm->ReadInterpreterMemory(3, 0x68), 8u);
  EXPECT_NE(mm->IntGetActiveState(3), 0u);
  EXPECT_NE(mm->IntGetLayerState(3), 0u);
  EXPECT_TRUE(i->GetHUDLayerByID("TEXT").second);
  EXPECT_EQ(i->GetSpec(), "apple2.yaml");
  // Construction must initialise the display exactly once; a second call would clear it again for
  // nothing.
  EXPECT_EQ(dialect->initVDUs, 1);
  EXPECT_FALSE(i->IsSilent());
  i->SetSilent(true);
  EXPECT_TRUE(i->IsSilent());
  i->SetSilent(false);
  EXPECT_FALSE(i->IsSilent());
}

TEST_F(InterpreterTest, SlotOutsideRangeIsAnError) {
  // The two values sit just outside each end of the range, and both must give an error result
  // instead of an interpreter.
  for (int64_t slot : {-1, 10}) {
    auto r = NewInterpreter("main", dialect, nullptr, *mm, slot, "", &clock);
    ASSERT_FALSE(r.Ok());
    EXPECT_EQ(r.Err().Text(), "slot must be 0 to 9");
  }
}

TEST_F(InterpreterTest, MemoryWords) {
  auto i = Make(3);
  i->SetMemorySilent(0x400, 0x1234'5678'AB00ull);
  i->SetMemory(int64_t{0x400}, 0x41);
  // The write replaces the low 16 bits with 0x0041 and keeps the 0x5678 above them, while the
  // 0x1234 higher up is gone from the word that is read.
  EXPECT_EQ(i->GetMemory(int64_t{0x400}), 0x5678'0041ull);

  // Addresses wrap at 0x100000 within the slot, so 0x100300 reaches cell 0x300 of slot 3.
  i->SetMemory(int64_t{0x100300}, 7);
  EXPECT_EQ(mm->ReadInterpreterMemory(3, 0x300), 7u);

  // Negative addresses stay outside the slot: they read 0 and writes are dropped.
  const uint64_t before = mm->ReadInterpreterMemory(3, 0xFFFFF);
  // 0xFFFFF is the cell that -1 would reach if it wrapped as 0x100300 does, which is why that cell
  // is compared before and after.
  i->SetMemory(int64_t{-1}, 99);
  i->SetMemorySilent(int64_t{-1}, 99);
  EXPECT_EQ(mm->ReadInterpreterMemory(3, 0xFFFFF), before);
  EXPECT_EQ(i->GetMemory(int64_t{-1}), 0u);
}

TEST_F(InterpreterTest, GosubReturnOneStatementPerTurn) {
  auto i = Make();
  for (const char* line : {"10 A=1", "20 GOSUB 100", "30 END", "100 RETURN"}) i->Parse(line);
  i->Run(false);
  EXPECT_EQ(i->GetState(), EntityState::RUNNING);
  // Run places the position at the lowest line without executing anything; the first statement
  // waits for the first turn.
  EXPECT_EQ(*i->GetPC(), (CodeRef{.Line = 10}));

  Turn(*i);
  EXPECT_EQ(*i->GetPC(), (CodeRef{.Line = 20}));
  EXPECT_EQ(dialect->assigned, std::vector<std::string>{"A=1"});
  Turn(*i);
  EXPECT_EQ(i->GetPC()->Line, 100);
  EXPECT_EQ(i->GetStack()->Size(), 1);
  EXPECT_EQ(*i->GetStack()->Get(0)->PC, (CodeRef{.Line = 30}));
  EXPECT_EQ(i->GetState(), EntityState::RUNNING);
  Turn(*i);
  EXPECT_EQ(*i->GetPC(), (CodeRef{.Line = 30}));
  EXPECT_EQ(i->GetStack()->Size(), 0);
  Turn(*i);
  EXPECT_EQ(i->GetState(), EntityState::STOPPED);
  // END leaves line -1, the mark for no position, since 0 is a valid line number.
  EXPECT_EQ(i->GetPC()->Line, -1);
  EXPECT_TRUE(dialect->errors.empty());

  // ParseImm runs the typed line at once. The error that Return gives reaches the dialect through
  // HandleException, and the interpreter still falls back to STOPPED.
  i->ParseImm("RETURN");
  ASSERT_EQ(dialect->errors.size(), 1u);
  EXPECT_EQ(dialect->errors[0], "Attempt to return when not in subroutine/function");
  EXPECT_EQ(i->GetState(), EntityState::STOPPED);
}

TEST_F(InterpreterTest, ProgramRunsOffItsEndAndGotoSelfStaysPut) {
  auto i = Make();
  i->Parse("10 NOP");
  i->Run(false);
  Turn(*i);
  EXPECT_EQ(i->GetState(), EntityState::STOPPED);

  i->Parse("10 GOTO 10");
  i->Run(false);
  for (int n = 0; n < 5; n++) Turn(*i);
  EXPECT_EQ(i->GetState(), EntityState::RUNNING);
  // The jump target carries SubIndex 1, so line, statement and token are compared one by one and
  // the sub-index is left out.
  EXPECT_EQ(i->GetPC()->Line, 10);
  EXPECT_EQ(i->GetPC()->Statement, 0);
  EXPECT_EQ(i->GetPC()->Token, 0);
}

TEST_F(InterpreterTest, RunOnEmptyProgramKeepsState) {
  auto i = Make();
  // With no lines to run, Run must leave both the state and the position alone.
  i->Run(false);
  EXPECT_EQ(i->GetState(), EntityState::EMPTY);
  EXPECT_EQ(i->GetPC()->Line, -1);
  i->Parse("0 NOP");
  i->Run(false);
  EXPECT_EQ(i->GetState(), EntityState::RUNNING);
}

TEST_F(InterpreterTest, GosubReturnsToTheStatementAfterTheCall) {
  auto i = Make();
  i->Parse("10 NOP : GOSUB 100 : NOP");
  i->Parse("20 GOSUB 100");
  i->Parse("30 END");
  i->Parse("100 RETURN");
  i->Run(false);
  Turn(*i);
  Turn(*i);
  ASSERT_EQ(i->GetStack()->Size(), 1);
  EXPECT_EQ(*i->GetStack()->Get(0)->PC, (CodeRef{.Line = 10, .Statement = 2}));
  Turn(*i);
  Turn(*i);
  Turn(*i);
  ASSERT_EQ(i->GetStack()->Size(), 1);
  EXPECT_EQ(*i->GetStack()->Get(0)->PC, (CodeRef{.Line = 30}));
}

TEST_F(InterpreterTest, ReturnKeepsTheTokenStackTrimsLoopsAndRestoresRegisters) {
  auto i = Make();
  i->Parse("10 GOSUB 100");
  i->Parse("100 RETURN");
  i->Run(false);
  // Both loops are opened by the caller, so they take indexes 0 and 1 below the base that the call
  // sets.
  i->GetLoopStack()->Add(Loop("i"));
  i->GetLoopStack()->Add(Loop("j"));
  Turn(*i);
  EXPECT_EQ(i->IndexOfLoop("i"), 0);
  // IndexOfLoop still finds the caller's loop at 0, but the search from the base sees only loops
  // opened since the call. The second "i" is therefore found at 2, its index in the whole stack.
  EXPECT_EQ(i->IndexOfLoopFromBase("i"), -1);
  i->GetLoopStack()->Add(Loop("i"));
  EXPECT_EQ(i->IndexOfLoopFromBase("i"), 2);
  i->GetTokenStack()->Push(types::NewToken(types::TokenType::NUMBER, "5"));
  ASSERT_EQ(i->Return(true), Error());
  // Return cuts the loop stack back to the caller's two entries, dropping the "i" opened in the
  // subroutine, yet leaves the token stack alone so a result such as "5" can be passed back.
  EXPECT_EQ(i->GetLoopStack()->Size(), 2);
  ASSERT_EQ(i->GetTokenStack()->Size(), 1);
  EXPECT_EQ(i->GetTokenStack()->Get(0)->Content, "5");

  // The only frame is already gone. Pop reports this with its own text, which differs from the one
  // Return gives on an empty stack.
  EXPECT_EQ(i->Pop(true), Error("RETURN WITHOUT GOSUB ERROR"));
}

// What a caller and its newest frame hold, read as text.
std::string CallShape(Interpreter& i) {
  // Tells a missing list ("none") from an empty one ("open[]" or "closed[]"), so a frame without a
  // token stack does not compare equal to one holding an empty stack.
  const auto list = [](const types::TokenList* l) {
    if (!l) return std::string("none");
    std::string out = l->Open ? "open[" : "closed[";
    for (const auto& t : l->Content) out += t->Content + " ";
    return out + "]";
  };
  const CodeRef& pc = *i.GetPC();
  std::string out = "pc " + std::to_string(pc.Line) + "." + std::to_string(pc.Statement) + " prefix '" +
                    i.GetVarPrefix() + "' loop '" + i.GetLoopVariable() + "' stack " + list(i.GetTokenStack().get());
  const auto& frames = i.GetStack()->Content;
  if (frames.empty()) return out + " no frame";
  const interfaces::StackEntry& e = *frames.back();
  return out + " | frame back " + std::to_string(e.PC->Line) + " prefix '" + e.VarPrefix + "' loop '" +
         e.LoopVariable + "' stack " + list(e.TokenStack.get());
}

// CallWithin gives the callee, and the return the caller, what Call given the caller's own names and token stack
// gives, call after call: a frame kept from the last call holds its texts still.
TEST_F(InterpreterTest, CallWithinIsCallWithTheCallersOwn) {
  struct Case {
    const char* prefix;
    const char* loop;
    std::vector<const char*> tokens;
    bool open;
  };
  // The order matters: short and empty texts follow longer ones, and the last case repeats the
  // first, so text left over in a reused frame would show up as a difference.
  const Case cases[] = {
      {"", "", {}, false},
      {"p.", "i", {"5", "x"}, true},
      {"p.", "i", {"5"}, false},
      {"longer.prefix.", "", {}, true},
      {"", "counter", {"7"}, true},
      {"", "", {}, false},
  };
  // The two interpreters share the memory map and the dialect but use separate slots, so the calls
  // of one do not disturb the other's state.
  auto plain = Make(0);
  auto within = Make(1);
  for (auto* i : {plain.get(), within.get()}) {
    i->Parse("10 NOP");
    i->Parse("100 NOP");
    i->Run(false);
  }
  for (const Case& c : cases) {
    std::string shapes[2][2];
    for (int k = 0; k < 2; ++k) {
      Interpreter& i = k == 0 ? *plain : *within;
      // The caller's names and tokens are set anew for each case, because the previous round's
      // callee values or tokens would otherwise leak into it.
      i.SetVarPrefix(c.prefix);
      i.SetLoopVariable(c.loop);
      i.GetTokenStack()->Content.clear();
      for (const char* t : c.tokens) i.GetTokenStack()->Push(types::NewToken(types::TokenType::NUMBER, t));
      i.GetTokenStack()->Open = c.open;
      // Call is told the caller's prefix and token stack; CallWithin is given neither and has to
      // take them from the interpreter itself.
      if (k == 0)
        i.Call(CodeRef{.Line = 100}, nullptr, EntityState::RUNNING, false, i.GetVarPrefix(), *i.GetTokenStack(),
               nullptr);
      else
        i.CallWithin(CodeRef{.Line = 100}, nullptr, EntityState::RUNNING);
      // Index 0 keeps the shape inside the callee and index 1 the shape after the return, so a
      // failure shows which half went wrong.
      shapes[k][0] = CallShape(i);
      // The callee's names are changed before the return, so the second shape matches only if
      // Return puts the caller's names back from the frame.
      i.SetVarPrefix("callee.");
      i.SetLoopVariable("j");
      ASSERT_EQ(i.Return(true), Error());
      shapes[k][1] = CallShape(i);
      *i.GetPC() = CodeRef{.Line = 10};
    }
    EXPECT_EQ(shapes[1][0], shapes[0][0]) << "called with prefix '" << c.prefix << "'";
    EXPECT_EQ(shapes[1][1], shapes[0][1]) << "returned to prefix '" << c.prefix << "'";
    EXPECT_NE(shapes[0][0].find("frame back 100 prefix '" + std::string(c.prefix) + "' loop '" + c.loop),
              std::string::npos)
        << shapes[0][0];
  }
}

TEST_F(InterpreterTest, WaitsKeepTheLatestDeadline) {
  auto i = Make();
  i->Wait(20'000'000);
  // Wait never shortens: now + 5,000,000 is earlier than the pending now + 20,000,000, so the
  // later deadline stays.
  i->Wait(5'000'000);
  EXPECT_EQ(i->GetWaitUntil(), TimePoint(std::chrono::nanoseconds(clock.now + 20'000'000)));
  // WaitFrom replaces the deadline even with an earlier one. Adding 500 and deducting 200 then
  // moves it from now + 1,000 to now + 1,300.
  i->WaitFrom(TimePoint(std::chrono::nanoseconds(clock.now)), 1'000);
  EXPECT_EQ(i->GetWaitUntil(), TimePoint(std::chrono::nanoseconds(clock.now + 1'000)));
  i->WaitAdd(std::chrono::nanoseconds(500));
  i->WaitDeduct(200);
  EXPECT_EQ(i->GetWaitUntil(), TimePoint(std::chrono::nanoseconds(clock.now + 1'300)));
}

TEST_F(InterpreterTest, WaitingStatementDoesNotRun) {
  auto i = Make();
  i->Parse("10 NOP");
  i->Parse("20 NOP");
  i->Run(false);
  i->RunStatement();
  i->RunStatement();
  EXPECT_EQ(dialect->executed, 1);
  EXPECT_EQ(i->GetPC()->Line, 20);
}

TEST_F(InterpreterTest, BreakKeyHaltsABreakableProgram) {
  auto i = Make();
  i->Parse("100 NOP");
  i->Parse("120 GOTO 120");
  i->Run(false);
  Turn(*i);
  Turn(*i);
  ASSERT_EQ(i->GetPC()->Line, 120);

  // While the program is not breakable the key is neither acted on nor removed, so the same key
  // press takes effect on the first turn after breaking is allowed again.
  i->SetBreakable(false);
  mm->KeyBufferAdd(0, 3);
  Turn(*i);
  EXPECT_EQ(i->GetState(), EntityState::RUNNING);

  i->SetBreakable(true);
  Turn(*i);
  EXPECT_EQ(i->GetState(), EntityState::STOPPED);
  ASSERT_EQ(dialect->errors.size(), 1u);
  EXPECT_EQ(dialect->errors[0], "BREAK AT LINE 120");
  // The break consumes the key; left in the buffer, it would break the next program as soon as
  // that ran.
  EXPECT_EQ(mm->KeyBufferSize(0), 0u);
  EXPECT_TRUE(i->NeedsPrompt());
}

TEST_F(InterpreterTest, HaltGivesABreakOnlyForARunningNumberedLine) {
  auto i = Make();
  i->Parse("0 GOTO 0");
  i->Run(false);
  EXPECT_EQ(i->Halt(), Error());
  EXPECT_EQ(i->GetState(), EntityState::STOPPED);

  mm->KeyBufferAdd(0, 65);
  EXPECT_EQ(i->Halt(), Error());  // stopped: nothing to halt, the keys stay
  EXPECT_EQ(mm->KeyBufferSize(0), 1u);

  // Direct mode has no line number to report, so Halt gives no break text here either.
  i->SetState(EntityState::RUNNING_INTERACTIVE);
  EXPECT_EQ(i->Halt(), Error());

  i->SetState(EntityState::BREAK);
  i->Continue();
  EXPECT_EQ(i->GetState(), EntityState::BREAK);  // a break at line 0 does not continue
}

// A halted program keeps the frames that return into it, for CONT; frames into other code, or of a typed line, go.
TEST_F(InterpreterTest, HaltKeepsOnlyTheProgramsOwnFrames) {
  auto i = Make();
  for (const char* line : {"10 GOSUB 100", "20 END", "100 NOP"}) i->Parse(line);
  i->Run(false);
  Turn(*i);
  EXPECT_EQ(i->Halt().Text(), "BREAK AT LINE 100");
  EXPECT_EQ(i->GetState(), EntityState::STOPPED);
  EXPECT_EQ(i->GetPC()->Line, 100);
  ASSERT_EQ(i->GetStack()->Size(), 1);

  // Called into code of its own from inside the subroutine: that call is returned from, the program's stays.
  types::Algorithm other;
  other.Put(5, types::Line{});
  // The earlier Halt left the state STOPPED, in which another Halt would do nothing, so it is set
  // back to RUNNING first.
  i->SetState(EntityState::RUNNING);
  i->Call(CodeRef{.Line = 5}, std::make_shared<types::Algorithm>(other), EntityState::RUNNING, false, "", {}, nullptr);
  ASSERT_EQ(i->GetStack()->Size(), 2);
  (void)i->Halt();
  EXPECT_EQ(i->GetStack()->Size(), 1);
  // Three lines means the program's own code is current again, not the one-line code that was
  // called into.
  EXPECT_EQ(i->GetCode().Size(), 3);

  i->SetState(EntityState::RUNNING_INTERACTIVE);
  // This call targets a line of the program, but it is made in direct mode, so its frame is
  // dropped while the program's frame stays.
  i->Call(CodeRef{.Line = 100}, nullptr, EntityState::RUNNING_INTERACTIVE, false, "", {}, nullptr);
  ASSERT_EQ(i->GetStack()->Size(), 2);
  (void)i->Halt();
  EXPECT_EQ(i->GetStack()->Size(), 1);

  // A new program takes the old one's frames with it.
  i->Clear();
  EXPECT_EQ(i->GetStack()->Size(), 0);
}

// A named value is looked for in the running frame, then in the callers' from the innermost out, the bottom
// frame last; a name held without a value is passed over.
TEST_F(InterpreterTest, DataNamesResolveThroughTheCallersInnermostFirst) {
  auto i = Make();
  i->SetState(EntityState::RUNNING_INTERACTIVE);
  auto word = [](const char* text) { return types::NewToken(types::TokenType::STRING, text); };
  // Shows a missing token as "-", so a name that is absent and a name held without a value read
  // the same; ExistsData tells them apart.
  auto read = [&](const char* name) {
    auto t = i->GetData(name);
    return t ? t->Content : std::string("-");
  };
  auto call = [&] { i->Call(CodeRef{.Line = 100}, nullptr, EntityState::RUNNING_INTERACTIVE, false, "", {}, nullptr); };
  i->SetData("x", word("top"));
  i->SetData("y", word("top"));
  call();
  i->SetData("x", word("one"));
  call();
  i->SetData("w", nullptr);
  call();
  // Three calls deep, the frames hold x and y at the bottom, then x, then w without a value, then
  // nothing. The search from the newest finds x as "one" before "top".
  EXPECT_EQ(read("x"), "one");
  EXPECT_EQ(read("y"), "top");
  EXPECT_EQ(read("w"), "-");
  EXPECT_TRUE(i->ExistsData("w"));
  EXPECT_FALSE(i->ExistsData("v"));
  ASSERT_EQ(i->Pop(false), Error());
  ASSERT_EQ(i->Pop(false), Error());
  // Two pops bring back the frame that set x to "one" and discard the one that held w, so w no
  // longer exists.
  EXPECT_EQ(read("x"), "one");
  EXPECT_FALSE(i->ExistsData("w"));
  ASSERT_EQ(i->Pop(false), Error());
  EXPECT_EQ(read("x"), "top");

  // Frames popped and others pushed at the same depth, or the stack emptied or replaced, are followed.
  call();
  call();
  EXPECT_EQ(read("x"), "top");
  // Sets x two calls deep. After the pops below, a new frame takes that same depth, and a look-up
  // that remembered names by depth alone would still answer "two" instead of "top".
  i->SetData("x", word("two"));
  call();
  EXPECT_EQ(read("x"), "two");
  ASSERT_EQ(i->Pop(false), Error());
  ASSERT_EQ(i->Pop(false), Error());
  call();
  EXPECT_EQ(read("x"), "top");
  i->GetStack()->Clear();
  // The callers' values live in the stack's frames, so emptying the stack takes "top" with it.
  EXPECT_EQ(read("x"), "-");
  auto other = std::make_shared<interfaces::CallStack>();
  auto frame = std::make_shared<interfaces::StackEntry>();
  // The frame is built by hand, so its value can be found only if the look-up reads the DataMap of
  // the new stack and keeps nothing from the old one.
  frame->DataMap = std::make_shared<types::TokenMap>();
  frame->DataMap->Put("x", word("thawed"));
  other->Push(frame);
  i->SetStack(other);
  EXPECT_EQ(read("x"), "thawed");
}

// Reading a name of the bottom frame from deep in a recursion looked into every frame between: 100,000 reads at a
// depth of 20,000 took billions of look-ups.
TEST_F(InterpreterTest, ReadingATopNameDeepInARecursionDoesNotWalkTheFrames) {
  auto i = Make();
  i->SetState(EntityState::RUNNING_INTERACTIVE);
  i->SetData("g", types::NewToken(types::TokenType::NUMBER, "7"));
  for (int depth = 0; depth < 20000; depth++) {
    i->Call(CodeRef{.Line = 100}, nullptr, EntityState::RUNNING_INTERACTIVE, false, "", {}, nullptr);
    i->SetData("n", types::NewToken(types::TokenType::NUMBER, std::to_string(depth)));
  }
  int found = 0;
  // Each pass also asks for "h", which no frame holds: an absent name is the worst case for a
  // walk, as it would visit all 20,000 callers. found grows only if g is there and h is not.
  for (int k = 0; k < 100000; k++) found += i->GetData("g") != nullptr && !i->GetData("h");
  EXPECT_EQ(found, 100000);
  EXPECT_EQ(i->GetData("n")->Content, "19999");
}

TEST_F(InterpreterTest, EndProgramInStoppedStateResetsOnlyTheSpeed) {
  auto i = Make();
  i->SetSpeed(10);
  i->SetState(EntityState::STOPPED);
  // Gives the position a value that a full END would have set to -1, so the last check proves it
  // was left alone.
  i->GetPC()->Line = 5;
  i->EndProgram();
  EXPECT_EQ(i->GetSpeed(), 255);
  EXPECT_EQ(i->GetPC()->Line, 5);
}

TEST_F(InterpreterTest, Start6502FromDirectModeAndBack) {
  auto i = Make();
  i->ParseImm("CALL 768");
  // ParseImm returns with the machine code still pending, because the CPU is run elsewhere; the
  // typed line is not finished yet.
  EXPECT_EQ(i->GetState(), EntityState::EXEC6502_INTERACTIVE);
  // The state to return to is stored when the machine code starts, so whatever ends it needs no
  // knowledge of how it was called.
  EXPECT_EQ(i->GetPreCPUState(), static_cast<int64_t>(EntityState::RUNNING_INTERACTIVE));
  auto& cpu = apple2helpers::GetCPU(*i);
  EXPECT_FALSE(cpu.Halted);
  EXPECT_EQ(cpu.PC, 768);
  EXPECT_TRUE(i->Is6502Executing());
  cpu.Halted = true;
  // This query also acts: on finding the CPU halted it restores the stored state. GetState is
  // therefore read after it, and reading it before would still show EXEC6502_INTERACTIVE.
  EXPECT_FALSE(i->Is6502Executing());
  EXPECT_EQ(i->GetState(), EntityState::RUNNING_INTERACTIVE);
}

TEST_F(InterpreterTest, StateBasedCommandRunsItsPhasesOverTurns) {
  auto i = Make();
  // Registering the command is what lets Run find it and call BeforeRun; the PHASED statement
  // itself uses the dialect's own pointer.
  dialect->commands.Put("phased", dialect->phased);
  dialect->phased->doneError = Error("NOT SHOWN");
  i->Parse("10 NOP : PHASED");
  i->Run(false);
  EXPECT_EQ(dialect->phased->beforeRuns, 1);
  Turn(*i);
  Turn(*i);  // starts the command
  // The position stays on the statement while its phases run, and moves on only once the command
  // is done.
  EXPECT_EQ(*i->GetPC(), (CodeRef{.Line = 10, .Statement = 1}));
  ASSERT_TRUE(i->GetCommandState());
  // The turn limit makes a command that never finishes fail the checks instead of hanging the
  // test.
  for (int n = 0; n < 8 && i->GetCommandState(); n++) Turn(*i);
  EXPECT_EQ(dialect->phased->log, "ieed");  // init, exec, (sleeps), exec, done
  EXPECT_FALSE(i->GetCommandState());
  EXPECT_EQ(i->GetState(), EntityState::STOPPED);
  EXPECT_TRUE(dialect->errors.empty());  // the last statement's done error is not reported
}

TEST_F(InterpreterTest, StateBasedCommandErrorsAreReportedMidProgram) {
  auto i = Make();
  dialect->phased->doneError = Error("SHOWN");
  i->Parse("10 PHASED");
  i->Parse("20 NOP");
  i->Run(false);
  for (int n = 0; n < 10 && i->GetPC()->Line == 10; n++) Turn(*i);
  EXPECT_EQ(i->GetPC()->Line, 20);
  EXPECT_EQ(dialect->errors, std::vector<std::string>{"SHOWN"});
}

TEST_F(InterpreterTest, MachineCodeFromTheLastStatementStopsTheProgramWhenItEnds) {
  auto i = Make();
  i->Parse("10 CALL 768");
  i->Run(false);
  Turn(*i);
  EXPECT_EQ(i->GetState(), EntityState::EXEC6502);
  // CALL is the last statement, so the state stored for later is STOPPED; storing RUNNING would
  // resume a program that has nothing left to run.
  EXPECT_EQ(i->GetPreCPUState(), static_cast<int64_t>(EntityState::STOPPED));
  apple2helpers::GetCPU(*i).Halted = true;
  EXPECT_FALSE(i->Is6502Executing());
  EXPECT_EQ(i->GetState(), EntityState::STOPPED);
}

TEST_F(InterpreterTest, DirectBufferRunsOneStatementPerTurn) {
  auto i = Make();
  // Without colons, the buffer is split at keywords: "NOP 1" runs on the first turn and "NOP 2" on
  // the second. The third finds the buffer empty and stops.
  i->Parse("NOP 1 NOP 2");
  EXPECT_EQ(i->GetState(), EntityState::RUNNING_INTERACTIVE);
  clock.now += 50'000'000;
  i->RunStatementDirect();
  EXPECT_EQ(dialect->executed, 1);
  clock.now += 50'000'000;
  i->RunStatementDirect();
  EXPECT_EQ(dialect->executed, 2);
  clock.now += 50'000'000;
  i->RunStatementDirect();
  EXPECT_EQ(i->GetState(), EntityState::STOPPED);
}

TEST_F(InterpreterTest, BufferCommandsPutsCopiesInFront) {
  auto i = Make();
  i->BufferCommands(TestDialect::Tokens("C"), 1);
  // The buffer now reads A B, A B, C.
  i->BufferCommands(TestDialect::Tokens("A B"), 2);
  dialect->assigned.clear();
  i->SetState(EntityState::RUNNING_INTERACTIVE);
  // All variables, no keyword: each copy is one statement, the later list after both.
  for (int n = 0; n < 3; n++) {
    clock.now += 50'000'000;
    i->RunStatementDirect();
  }
  // Only the first word of a statement is recorded, so each "A B" copy shows as one "A".
  EXPECT_EQ(dialect->assigned, (std::vector<std::string>{"A", "A", "C"}));
}

TEST_F(InterpreterTest, ParseImmSleepsOutWaitsInsteadOfSpinning) {
  auto i = Make();
  // Each statement now waits 125 ms on the fake clock, so three statements may take three sleeps
  // at most. Sleeping in small steps would push the count above that.
  dialect->cost = 125'000'000;
  i->ParseImm("NOP 1 NOP 2 NOP 3");
  EXPECT_EQ(dialect->executed, 3);
  EXPECT_EQ(i->GetState(), EntityState::STOPPED);
  EXPECT_LE(clock.sleeps, 3);
}

TEST_F(InterpreterTest, ErrorTrapOnlyWhileRunning) {
  auto i = Make();
  i->Parse("10 NOP : NOP");
  i->Parse("50 NOP");
  i->Run(false);
  *i->GetErrorTrap() = CodeRef{.Line = 50};
  Turn(*i);
  EXPECT_TRUE(i->HandleError());
  EXPECT_EQ(*i->GetBreakpoint(), (CodeRef{.Line = 10, .Statement = 1}));
  EXPECT_EQ(*i->GetPC(), (CodeRef{.Line = 50}));
  i->SetState(EntityState::RUNNING_INTERACTIVE);
  // In direct mode a trap must not fire, as it would jump from a typed line into the program.
  EXPECT_FALSE(i->HandleError());
  i->SetState(EntityState::RUNNING);
  *i->GetErrorTrap() = CodeRef{.Line = 77};
  EXPECT_FALSE(i->HandleError());
}

TEST_F(InterpreterTest, ChildFirstState) {
  auto parent = Make(0);
  // The child gets a dialect of its own but shares slot 0 with the parent.
  auto child = Make(0, std::make_shared<TestDialect>());
  parent->SetChild(child);
  child->SetState(EntityState::RUNNING);
  // GetState and IsRunning on the parent answer for the child, and SetState on the parent is
  // passed down to it; IsStopped and IsEmpty look at the parent's own field.
  EXPECT_EQ(parent->GetState(), EntityState::RUNNING);
  EXPECT_TRUE(parent->IsRunning());
  parent->SetState(EntityState::STOPPED);
  EXPECT_EQ(child->GetState(), EntityState::STOPPED);
  EXPECT_FALSE(parent->IsStopped());  // the parent's own field is still empty
  EXPECT_TRUE(parent->IsEmpty());
  parent->SetChild(nullptr);
}

TEST_F(InterpreterTest, PauseEndsOnResumeOrOnARestartRequest) {
  auto i = Make();
  EXPECT_FALSE(i->WaitForWorld());
  i->StopTheWorld();
  EXPECT_TRUE(i->IsWaitingForWorld());
  // The hook runs when the waiting code sleeps, which stands in for another thread resuming the
  // slot. Without it the wait would have nothing to end it.
  clock.onSleep = [&] { i->ResumeTheWorld(); };
  EXPECT_TRUE(i->WaitForWorld());
  EXPECT_EQ(clock.sleeps, 1);

  i->StopTheWorld();
  clock.onSleep = [&] { mm->IntSetSlotRestart(0, true); };
  EXPECT_TRUE(i->WaitForWorld());
  clock.onSleep = nullptr;
  // A restart request ends the wait but not the pause, so the slot still counts as paused
  // afterwards.
  EXPECT_TRUE(i->IsWaitingForWorld());
  // The restart itself is served on the next call, and the executor clears the cell.
  EXPECT_FALSE(i->WaitForWorld());
  // Does the executor's part by hand, since no executor runs in this test.
  mm->IntSetSlotRestart(0, false);
}

// Runs skip WaitForWorld while the slot's attention is down, so everything it serves must raise it.
TEST_F(InterpreterTest, PauseRaisesTheSlotsAttention) {
  auto i = Make();
  EXPECT_TRUE(i->QuietWithoutAttention());
  std::atomic<uint32_t>& attention = mm->Attention(0);
  const auto raisedBy = [&](const std::function<void()>& change) {
    // Cleared before each change, so a raised value can come only from that change and not from an
    // earlier one.
    attention.store(0);
    change();
    return attention.load() != 0;
  };
  EXPECT_TRUE(raisedBy([&] { i->StopTheWorld(); }));
  EXPECT_TRUE(raisedBy([&] { i->ResumeTheWorld(); }));
  // Waiting must not raise it: a slot that raised its own attention while serving it would never
  // become quiet.
  EXPECT_FALSE(raisedBy([&] { (void)i->WaitForWorld(); }));
}

TEST_F(InterpreterTest, ResetAndDialectSwitching) {
  auto i = Make();
  i->Reset();
  // Reset moves to the first line, or to -1 when there is none. The lines are entered as 20 then
  // 10 to show that number order counts, not the order of entry.
  EXPECT_EQ(i->GetPC()->Line, -1);
  i->Parse("20 NOP");
  i->Parse("10 NOP");
  i->Reset();
  EXPECT_EQ(i->GetPC()->Line, 10);
  EXPECT_EQ(i->GetErrorTrap()->Line, -1);

  i->Zero(false);
  // Zero(false) keeps the program: both lines are still there.
  EXPECT_EQ(i->GetCode().Size(), 2);
  EXPECT_EQ(i->GetMemory(int64_t{0x21}), 40u);
  EXPECT_EQ(i->GetMemory(int64_t{0x23}), 24u);

  for (const auto& [name, want] : std::vector<std::pair<std::string, std::string>>{
           {"classic", "INVALID DIALECT [classic]"}, {"plus", "INVALID DIALECT [plus]"}, {"LOGO", "INVALID DIALECT [LOGO]"}})
    EXPECT_EQ(i->Bootstrap(name, true), Error(want));
  // A failed Bootstrap must leave the current dialect in place, so an unknown name does not cost
  // the user a working interpreter.
  EXPECT_EQ(i->GetDialect(), dialect);

  auto other = std::make_shared<TestDialect>();
  RegisterDialect("test2", [&] { return other; });
  ASSERT_EQ(i->Bootstrap("test2", true), Error());
  // The factory refers to the local variable other, so it is removed from the registry, which
  // outlives this test, before that variable goes out of scope.
  RegisterDialect("test2", nullptr);
  EXPECT_EQ(i->GetDialect(), other);
  EXPECT_EQ(other->initVDUs, 1);
  // A successful switch drops the old program, since its lines were tokenised by another dialect,
  // and initialises the display once.
  EXPECT_EQ(i->GetCode().Size(), 0);
  EXPECT_EQ(i->GetState(), EntityState::EMPTY);
}

TEST_F(InterpreterTest, ClearKeysSharedValuesToTheEmptyProgram) {
  auto i = Make();
  i->Parse("10 NOP");
  i->Clear();
  EXPECT_EQ(i->GetCode().Size(), 0);
  const std::string key = i->GetVSync()->SyncKey();
  // Clear takes the key from the empty program's checksum, so interpreters with no program share
  // one key of 32 characters.
  EXPECT_EQ(key, types::Algorithm().Checksum());
  EXPECT_EQ(key.size(), 32u);
  EXPECT_EQ(i->GetVSync(), syncmanager::Sync());
}

TEST_F(InterpreterTest, LabelsAndCycleCounters) {
  struct Counter final : interfaces::Countable {
    explicit Counter(std::string k) : kind(std::move(k)) {}
    void AdjustClock(int64_t) override {}
    void Decrement(int64_t) override {}
    std::string ImA() override { return kind; }
    void Increment(int64_t) override {}
    std::string kind;
  };
  auto i = Make();
  const auto base = i->GetCycleCounter().size();  // the profile's speaker
  auto rec = std::make_shared<Counter>("RECORDER");
  i->SetCycleCounter(rec);
  auto speaker = std::make_shared<Counter>("SPEAKER");
  i->SetCycleCounter(speaker);
  const auto& list = i->GetCycleCounter();
  // Registering a counter of a kind already listed replaces the old one. If the profile has a
  // speaker, base is 1 and the list ends at 2: the recorder plus the new speaker. With base 0 both
  // are added.
  EXPECT_EQ(list.size(), base + (base == 0 ? 2 : 1));
  // Removing a counter that was never registered must leave the list as it is.
  i->ClearCycleCounter(std::make_shared<Counter>("NOBODY"));
  EXPECT_EQ(list.size(), base + (base == 0 ? 2 : 1));
  i->ClearCycleCounter(rec);
  // The list is changed in place and not replaced, so a reference taken earlier stays valid.
  EXPECT_EQ(&list, &i->GetCycleCounter());

  i->SetLabel("Start", 100);
  EXPECT_EQ(i->GetLabel("START"), 100);
  EXPECT_EQ(i->GetLabel("missing"), 0);
}

TEST_F(InterpreterTest, ProfileNameAndLayers) {
  auto i = Make(2);
  // The profile's name is packed into three consecutive words and unpacked here for the
  // comparison.
  EXPECT_EQ(types::UnpackName(std::vector<uint64_t>{i->GetMemory(int64_t{0x1FFF8}), i->GetMemory(int64_t{0x1FFF9}),
                                                    i->GetMemory(int64_t{0x1FFFA})}),
            "apple2.yaml");
  EXPECT_EQ(i->GetMemory(int64_t{0x1FFFF}), 0u);
  EXPECT_EQ(mm->IntGetProfileState(2), 1u);
  // Layer ids are matched with case, so "text" does not find "TEXT".
  EXPECT_FALSE(i->GetHUDLayerByID("text").second);
  EXPECT_FALSE(i->HUDLayerSetPos("NONE", 1, 2, 3));
  EXPECT_TRUE(i->HUDLayerSetPos("TEXT", 1, 2, 3));
  EXPECT_FALSE(i->GetGFXLayerSet().empty());

  const auto saved = i->GetGFXLayerState();
  // Gives three more flags than there are layers; the surplus must be ignored, and the saved flags
  // must restore the first state exactly.
  i->SetGFXLayerState(std::vector<bool>(saved.size() + 3, true));
  i->SetGFXLayerState(saved);
  EXPECT_EQ(i->GetGFXLayerState(), saved);
}

TEST_F(InterpreterTest, SoundHandOverIsBoundedWithoutAConsumer) {
  auto i = Make(1);
  // 300,000 samples at 44,100 a second are about 6.8 seconds of sound, and nothing takes them. The
  // hand-over must give up within one second of fake time instead of waiting for room.
  i->PassWaveBuffer(std::vector<float>(300'000, 0.5f), false, 44100);
  EXPECT_LE(clock.now - 1'700'000'000'000'000'000, int64_t{1'000'000'000});
}

TEST_F(InterpreterTest, PeripheralResetResetsOnlyTheConfiguredCamera) {
  auto i = Make(1);
  // Fills eight blocks of 40 cells with a marker, so any cell that the reset writes can be told
  // from the rest.
  for (int a = 0xFA0F9; a < 0xFA0F9 + 8 * 40; a++) i->SetMemorySilent(a, 0xDEAD);
  mm->SetCameraConfigure(1, 3);
  i->PeripheralReset();
  // Camera 3 covers 0xFA0F9 + 3 x 40 = 0xFA171 up to 0xFA198. The cells just before and just after
  // belong to its neighbours and must keep the marker.
  EXPECT_EQ(i->GetMemory(int64_t{0xFA170}), 0xDEADu);
  EXPECT_EQ(i->GetMemory(int64_t{0xFA199}), 0xDEADu);
  int changed = 0;
  for (int a = 0xFA171; a <= 0xFA198; a++) changed += i->GetMemory(int64_t{a}) != 0xDEAD;
  EXPECT_GT(changed, 0);
}

TEST_F(InterpreterTest, VariableChangeEvents) {
  auto i = Make();
  i->HandleEvent({.Desc = "", .Name = "VARCHANGE", .Target = "SPEED", .IntParam = 300});
  // The speed is kept to one byte, so 300 becomes 300 - 256 = 44.
  EXPECT_EQ(i->GetSpeed(), 44);
  i->HandleEvent({.Desc = "", .Name = "VARCHANGE", .Target = "HCOLOR", .IntParam = 5});
  EXPECT_EQ(apple2helpers::GetHCOLOR(*i), 5);
  i->HandleEvent({.Desc = "", .Name = "OTHER", .Target = "SPEED", .IntParam = 1});
  // Only the event name VARCHANGE is acted on, so the same target under another name changes
  // nothing.
  EXPECT_EQ(i->GetSpeed(), 44);
}

TEST_F(InterpreterTest, SystemMessageIsCentredOnRow23) {
  auto i = Make();
  i->SystemMessage("0123456789");
  EXPECT_EQ(apple2helpers::GetCursorY(*i), 23);
  // Ten characters centred in 80 columns start at (80 - 10) / 2 = 35, which leaves the cursor at
  // 35 + 10 = 45.
  EXPECT_EQ(apple2helpers::GetCursorX(*i), 45);
}

}  // namespace
}  // namespace kestrodyn::interpreter::testing
