// Save states of an Integer BASIC slot: the run state, stacks, loop variable and program through a freeze and a
// thaw into a fresh slot, the records in the slot's own words, stacks too deep for their areas, and hostile words.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "appleinteger_fixture.h"
#include "core/dialect/appleinteger/program_image.h"
#include "core/dialect/appleinteger/standard_command_load.h"
#include "core/dialect/own_words.h"
#include "core/interfaces/call_stack.h"
#include "core/interfaces/stack_entry.h"
#include "core/types/integer2b.h"
#include "core/types/loop_stack.h"
#include "core/types/pack_name.h"
#include "core/types/var_manager.h"
#include "integer_program.h"
#include "support/assert_ok.h"

namespace kestrodyn::appleinteger::testing {
namespace {

// Freezes a slot in the middle of a subroutine's loop and checks what a thaw brings back.
// PreFreeze puts the stacks and the loop variable into records in the slot's own words, at the
// offsets below, and PostThaw rebuilds the live objects from them. Some tests carry the state to a
// second interpreter as bytes, through Frozen and ThawBytes; others call PreFreeze and PostThaw on
// one slot and inspect or spoil the words in between. The records must be written before the bytes
// are taken, which is why Frozen calls PreFreeze first.
constexpr int kFrozenLoopRecord = 0xFF00;
// As in the loop record, the first word is the number of entries.
constexpr int kFrozenCallRecord = 0xFE00;
// Four words for the name, then the loop step as a float word at offset 4.
constexpr int kFrozenLoopName = 0xFD00;

class RuntimeStateTest : public AppleIntegerTest {
 public:
  // Slot and At serve the lambdas of the hostile cases, which capture nothing and get the fixture
  // as an argument.
  interpreter::Interpreter& Slot() { return ent(); }
  uint64_t At(int64_t a) { return Peek(a); }
  // The program of a subroutine stopped at the second NEXT of its loop, with the stacks the run would hold.
  void StopInLoop() {
    ent().SetCode(IntegerProgram(*dialect, {{10, "GOSUB 100"}, {100, "FOR J=1 TO 3:X=X+J:NEXT J:RETURN"}}));
    fixMemoryPtrs(ent());
    ASSERT_OK(ent().GetLocal()->Create("x", types::VariableType::Integer, types::NewInteger2b(3)));
    types::LoopState loop;
    loop.VarName = "j";
    loop.Step = 1;
    loop.Start = 1;
    loop.Finish = 3;
    // Statements count from 0, so 1 is X=X+J, the start of the body, and the PC set below to
    // statement 2 is NEXT J.
    loop.Entry = {.Line = 100, .Statement = 1};
    ent().GetLoopStack()->Add(loop);
    // Only the return position is set; the thaw has to supply the frame's state, variables and
    // code.
    auto frame = std::make_shared<interfaces::StackEntry>();
    frame->PC = std::make_shared<types::CodeRef>(types::CodeRef{.Line = 10, .Statement = 0, .Token = 1});
    ent().GetStack()->Push(frame);
    *ent().GetPC() = {.Line = 100, .Statement = 2};
    *ent().GetDataRef() = {.Line = 10, .Statement = 1, .Token = 2, .SubIndex = 3};
    ent().GetErrorTrap()->Line = 500;
    ent().SetLoopVariable("j");
    // Unlike the loop's own step of 1, so the two cannot be confused, and not exact in binary, so
    // the rounding to a float shows.
    ent().SetLoopStep(0.1);
    ent().SetState(types::EntityState::RUNNING);
  }
  std::vector<uint8_t> Frozen() {
    dialect->PreFreeze(ent());
    auto bytes = ent().FreezeBytes();
    EXPECT_OK(bytes);
    // A failed freeze is recorded above and gives the caller an empty vector instead of reading a
    // missing value.
    return bytes.Ok() ? *bytes : std::vector<uint8_t>{};
  }
  // An interpreter of its own in slot 1.
  interpreter::Interpreter& Fresh() {
    // With a dialect object of its own, this slot cannot pick up state that the first dialect
    // object holds. The clock is shared, so the time a test has reached applies to both slots.
    auto r = interpreter::NewInterpreter("fresh", freshDialect, nullptr, *mm, 1, "apple2.yaml", &clock);
    EXPECT_OK(r);
    // The fixture keeps the interpreter alive, so the returned reference holds until the next call
    // of Fresh or the end of the test.
    fresh = *r;
    return *fresh;
  }
  uint64_t Own(int off) { return dialect::Own(ent(), off); }

  std::shared_ptr<RecordingInteger> freshDialect = std::make_shared<RecordingInteger>();
  std::shared_ptr<interpreter::Interpreter> fresh;
};

TEST_F(RuntimeStateTest, AThawIntoAFreshSlotResumesTheRunAsItWas) {
  StopInLoop();
  const std::vector<uint8_t> frozen = Frozen();
  interpreter::Interpreter& other = Fresh();
  ASSERT_OK(other.ThawBytes(frozen));

  EXPECT_EQ(other.GetState(), types::EntityState::RUNNING);
  EXPECT_EQ(other.GetCode().Size(), 2);
  EXPECT_EQ(*other.GetPC(), (types::CodeRef{.Line = 100, .Statement = 2}));
  EXPECT_EQ(*other.GetDataRef(), (types::CodeRef{.Line = 10, .Statement = 1, .Token = 2, .SubIndex = 3}));
  EXPECT_EQ(other.GetErrorTrap()->Line, 500);
  EXPECT_EQ(other.GetLoopVariable(), "j");
  // The step passes through a 32-bit float, and this is the double value of the float nearest to
  // 0.1.
  EXPECT_EQ(other.GetLoopStep(), 0.10000000149011612);

  ASSERT_EQ(other.GetLoopStack()->Size(), 1);
  EXPECT_EQ(other.GetLoopStack()->Get(0)->VarName, "j");
  EXPECT_EQ(other.GetLoopStack()->Get(0)->Finish, 3);
  ASSERT_EQ(other.GetStack()->Size(), 1);
  const auto& frame = other.GetStack()->Get(0);
  EXPECT_EQ(frame->PC->Line, 10);
  EXPECT_EQ(frame->State, types::EntityState::RUNNING);
  // The frame must refer to the new slot's variables and program, as a RETURN continues with them.
  EXPECT_EQ(frame->Locals, other.GetLocal());
  ASSERT_TRUE(frame->Code);
  EXPECT_EQ(frame->Code->C, other.GetCode().C);

  // The image decoded and the variables walked: X is still there.
  auto x = other.GetLocal()->GetValue("x");
  ASSERT_OK(x);
  EXPECT_EQ(std::get<types::Integer2b>(*x).GetValue(), 3);
}

// Runs the slot one statement at a time until it stops, or until stop says so before a statement.
void StepUntil(interpreter::Interpreter& slot, StepClock& clock, const std::function<bool()>& stop) {
  // The limit turns a program that never stops into a failed expectation instead of a hanging
  // test.
  for (int n = 0; n < 10000; ++n) {
    const auto s = slot.GetState();
    if (s != types::EntityState::RUNNING && s != types::EntityState::RUNNING_INTERACTIVE) return;
    // Asked exactly once before each statement, so a condition may count its calls, as the one for
    // the second NEXT does.
    if (stop && stop()) return;
    // Moves the clock to the end of the statement's wait so that no real time passes; max keeps it
    // from running backwards when that moment is already over.
    clock.now = std::max(clock.now.load(), slot.GetWaitUntil().time_since_epoch().count());
    if (s == types::EntityState::RUNNING)
      slot.RunStatement();
    else
      slot.RunStatementDirect();
  }
}

// Reads a row of the 80-cell grid one character width at a time, so wide characters are not read
// twice. The high bit is masked off, and a cell that cannot be read counts as a blank. For a blank
// row find_last_not_of gives npos, and npos + 1 wraps to 0, which makes the result empty.
std::string FirstRow(interpreter::Interpreter& slot) {
  types::TextBuffer& t = apple2helpers::TEXT(slot);
  std::string row;
  for (int x = 0; x < 80; x += t.FontW()) {
    auto r = t.RuneAt(x, 0);
    row += r.Ok() ? static_cast<char>(*r & 0x7F) : ' ';
  }
  return row.substr(0, row.find_last_not_of(' ') + 1);
}

TEST_F(RuntimeStateTest, ARunFrozenAtItsSecondNextEndsInAFreshSlotAsAnUnfrozenRun) {
  const std::vector<std::string> program = {"10 GOSUB 100", "20 PRINT X;\" \";J", "30 END",
                                            "100 FOR J=1 TO 3:X=X+J:NEXT J:RETURN"};
  for (const auto& l : program) Type(l);
  Home();
  Type("RUN");
  const std::string unfrozen = FirstRow(ent());
  // X is 1 + 2 + 3, and J has stepped past its limit of 3.
  ASSERT_EQ(unfrozen, "6 4");

  // X would otherwise start the second run at 6.
  Type("NEW");
  for (const auto& l : program) Type(l);
  Home();
  // Parse starts the run but leaves the stepping to StepUntil; Type would run the program to its
  // end.
  ent().Parse("RUN");
  int nexts = 0;
  StepUntil(ent(), clock, [&] {
    const auto pc = ent().GetPC();
    // The count rises only when the PC is at NEXT J, because && stops at the first false part. The
    // second time, the slot is held before that NEXT runs, with X at 3.
    return pc->Line == 100 && pc->Statement == 2 && ++nexts == 2;
  });
  ASSERT_EQ(nexts, 2);
  const std::vector<uint8_t> frozen = Frozen();

  interpreter::Interpreter& other = Fresh();
  apple2helpers::Clearscreen(other);
  apple2helpers::Gotoxy(other, 0, 0);
  ASSERT_OK(other.ThawBytes(frozen));
  StepUntil(other, clock, nullptr);
  EXPECT_EQ(FirstRow(other), unfrozen);
  // The message is evaluated only when the expectation fails, so front is not called on an empty
  // list.
  EXPECT_TRUE(freshDialect->reported.empty()) << freshDialect->reported.front();
}

TEST_F(RuntimeStateTest, EmptyStacksAndNoLoopStoreCountsOfZeroAndNoName) {
  // Marks in the words first, so that the zeros found afterwards must have been written by
  // PreFreeze.
  for (int off : {kFrozenLoopRecord, kFrozenCallRecord, kFrozenLoopName, kFrozenLoopName + 3})
    dialect::SetOwn(ent(), off, 0x5555);
  dialect->PreFreeze(ent());
  EXPECT_EQ(Own(kFrozenLoopRecord), 0u);
  EXPECT_EQ(Own(kFrozenCallRecord), 0u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Own(kFrozenLoopName + i), 0u) << i;

  // A name that is not in the frozen words, to show that the thaw clears it rather than leaving
  // it.
  ent().SetLoopVariable("k");
  dialect->PostThaw(ent());
  EXPECT_EQ(ent().GetLoopVariable(), "");
  EXPECT_EQ(ent().GetLoopStack()->Size(), 0);
  EXPECT_EQ(ent().GetStack()->Size(), 0);
  EXPECT_EQ(ent().GetCode().Size(), 0);
  EXPECT_EQ(Peek(38399), 38399u);
}

TEST_F(RuntimeStateTest, StacksTooDeepForTheirAreasComeBackEmptyAndWriteNothingBeyond) {
  for (int i = 0; i < 40; ++i) {
    types::LoopState loop;
    loop.VarName = "i" + std::to_string(i);
    ent().GetLoopStack()->Add(loop);
  }
  for (int i = 0; i < 33; ++i) {
    auto frame = std::make_shared<interfaces::StackEntry>();
    frame->PC = std::make_shared<types::CodeRef>();
    ent().GetStack()->Push(frame);
  }
  constexpr uint64_t kMark = 0xABCD;
  // Marks $FF01 to $102FF, all that follows the loop count for 1023 words, so entries written in
  // part or running on would show.
  for (int i = 1; i < 0x400; ++i) dialect::SetOwn(ent(), kFrozenLoopRecord + i, kMark);
  dialect->PreFreeze(ent());
  // The true depth is stored although no loop entries follow it; the thaw answers such a count
  // with an empty stack.
  EXPECT_EQ(Own(kFrozenLoopRecord), 40u);
  EXPECT_EQ(Own(kFrozenCallRecord), 33u);
  for (int i = 1; i < 0x400; ++i) ASSERT_EQ(Own(kFrozenLoopRecord + i), kMark) << std::hex << kFrozenLoopRecord + i;

  dialect->PostThaw(ent());
  EXPECT_EQ(ent().GetLoopStack()->Size(), 0);
  EXPECT_EQ(ent().GetStack()->Size(), 0);
}

TEST_F(RuntimeStateTest, HostileWordsThawSafely) {
  // Made here and passed to spoil as an argument, since the lambdas in the table cannot capture
  // it.
  const uint64_t nan = types::FloatWord(std::numeric_limits<float>::quiet_NaN());
  const struct {
    const char* name;
    void (*spoil)(RuntimeStateTest&, uint64_t nan);
    void (*check)(RuntimeStateTest&);
  } cases[] = {
      {.name = "an unknown run state stops",
       .spoil = [](RuntimeStateTest& t, uint64_t) { t.Slot().SetMemory(227, 99); },
       .check = [](RuntimeStateTest& t) { EXPECT_EQ(t.Slot().GetState(), types::EntityState::STOPPED); }},
      {.name = "a run state of all ones stops",
       .spoil = [](RuntimeStateTest& t, uint64_t) { t.Slot().SetMemory(227, ~0ull); },
       .check = [](RuntimeStateTest& t) { EXPECT_EQ(t.Slot().GetState(), types::EntityState::STOPPED); }},
      {.name = "a NaN step is 0",
       .spoil = [](RuntimeStateTest& t, uint64_t n) { dialect::SetOwn(t.Slot(), kFrozenLoopName + 4, n); },
       .check = [](RuntimeStateTest& t) { EXPECT_EQ(t.Slot().GetLoopStep(), 0.0); }},
      {.name = "BASBOT inside the image: no program, no variables",
       .spoil = [](RuntimeStateTest& t, uint64_t) { t.Slot().SetMemory(kBASBOT, t.At(kBASBOT) + 1); },
       .check =
           [](RuntimeStateTest& t) {
             // One word further on, BASBOT points at the first record's link instead of its line
             // number, so the walk has no valid start.
             EXPECT_EQ(t.Slot().GetCode().Size(), 0);
             EXPECT_FALSE(t.Slot().GetLocal()->Exists("x"));
           }},
      {.name = "a link of the image spoilt: no program",
       .spoil =
           [](RuntimeStateTest& t, uint64_t) {
             const auto start = static_cast<int64_t>(t.At(kBASBOT) + 256 * t.At(kBASBOT + 1));
             // Index 2 lies inside the first record, so the link no longer leads to the second.
             t.Slot().SetMemory(start + 1, 2);
           },
       .check = [](RuntimeStateTest& t) { EXPECT_EQ(t.Slot().GetCode().Size(), 0); }},
      {.name = "a variable link spoilt: the program, no variables",
       .spoil = [](RuntimeStateTest& t, uint64_t) { t.Slot().SetMemory(kVARTOP, t.At(kVARTOP) - 1); },
       .check =
           [](RuntimeStateTest& t) {
             // VARTOP bounds only the variables, so the program is still read.
             EXPECT_EQ(t.Slot().GetCode().Size(), 2);
             EXPECT_FALSE(t.Slot().GetLocal()->Exists("x"));
           }},
      {.name = "stack records of huge counts: empty stacks",
       .spoil =
           [](RuntimeStateTest& t, uint64_t) {
             dialect::SetOwn(t.Slot(), kFrozenLoopRecord, ~0ull);
             // The low 32 bits of this count are 0, so cutting it to 32 bits would hide its size;
             // all ones, read as signed, would be -1.
             dialect::SetOwn(t.Slot(), kFrozenCallRecord, 1ull << 40);
           },
       .check =
           [](RuntimeStateTest& t) {
             EXPECT_EQ(t.Slot().GetLoopStack()->Size(), 0);
             EXPECT_EQ(t.Slot().GetStack()->Size(), 0);
           }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // StopInLoop adds to both stacks, so entries left by the case before would pile up.
    ent().GetLoopStack()->Clear();
    ent().GetStack()->Clear();
    StopInLoop();
    dialect->PreFreeze(ent());
    // Has to come between the two calls: PreFreeze would overwrite the spoilt records, and
    // PostThaw is what reads them.
    c.spoil(*this, nan);
    dialect->PostThaw(ent());
    c.check(*this);
  }
}

TEST_F(RuntimeStateTest, TheScreenComesBackInTheModeItWasSavedIn) {
  const auto active = [&](bool hud, const std::string& id) {
    auto [layer, found] = hud ? ent().GetHUDLayerByID(id) : ent().GetGFXLayerByID(id);
    return found && layer && layer->GetActive();
  };
  (void)ent().GetMemory(0xC051);
  // The read of $C051 just before switches the slot to text; on these addresses the access itself
  // is the switch, so its value is dropped.
  const std::vector<uint8_t> text = Frozen();
  (void)ent().GetMemory(0xC052);
  (void)ent().GetMemory(0xC050);
  // $C052 turns off the mixed text window and $C050 selects graphics, so no text layer is left
  // active.
  const std::vector<uint8_t> lores = Frozen();
  ASSERT_FALSE(active(true, "TEXT"));

  // The slot is still in low resolution here, so the thaw has to switch the layers and not merely
  // leave them; the second thaw proves the opposite direction.
  ASSERT_OK(ent().ThawBytes(text));
  EXPECT_TRUE(active(true, "TEXT"));
  EXPECT_FALSE(active(false, "LOGR"));
  ASSERT_OK(ent().ThawBytes(lores));
  EXPECT_FALSE(active(true, "TEXT"));
  EXPECT_TRUE(active(false, "LOGR"));
}

}  // namespace
}  // namespace kestrodyn::appleinteger::testing
