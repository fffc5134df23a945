// Save states of an Applesoft slot: the program, variables, run state and stacks through a freeze and a thaw.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/hardware/soft_switch_config.h"
#include "core/interfaces/call_stack.h"
#include "core/interfaces/stack_entry.h"
#include "core/types/loop_stack.h"
#include "core/types/var_manager.h"
#include "program_fixture.h"
#include "support/assert_ok.h"

namespace kestrodyn::applesoft::testing {
namespace {

// Freezes a slot to bytes, disturbs the live machine, thaws the bytes and checks that program,
// variables, run position, stacks and screen mode are back. RunUntil or RunProgram brings a
// program to a chosen point, Frozen takes the save, and Word and SetWord read or damage single
// memory words in it before the thaw. Damaged saves still have to thaw without an error, losing
// only the part that cannot be read. The loop and call stacks are kept in two records of memory
// words, each starting with its count.
constexpr int kLoopRecord = 0xFF00;
// The call record lies directly below the loop record, so writing too many calls would run into
// the loop count at 0xFF00.
constexpr int kCallRecord = 0xFE00;

class RuntimeStateTest : public ProgramFixture {
 protected:
  // Stores the lines and runs the program until the condition holds before a statement.
  void RunUntil(const std::vector<std::string>& lines, const std::function<bool()>& stop) {
    ent->Clear();
    for (const auto& l : lines) Type(l);
    Home();
    ent->Run(false);
    // The limit of 10000 statements ends a run whose condition is not met, so tests that depend on
    // the exact place check the line afterwards.
    for (int n = 0; n < 10000 && ent->GetState() == types::EntityState::RUNNING && !stop(); ++n) {
      // Moves the clock to the moment the program is waiting for, but not backwards, so a pause
      // cannot hold up the loop.
      clock.now = std::max(clock.now.load(), ent->GetWaitUntil().time_since_epoch().count());
      ent->RunStatement();
    }
  }
  // A save state of the slot as it is now.
  std::vector<uint8_t> Frozen() {
    // Has to come before FreezeBytes, so that what the dialect puts into memory for the save is
    // part of the bytes.
    dialect->PreFreeze(*ent);
    auto bytes = ent->FreezeBytes();
    EXPECT_OK(bytes);
    return bytes.Ok() ? *bytes : std::vector<uint8_t>{};
  }
  static void SetWord(std::vector<uint8_t>& image, int off, uint64_t v) {
    // Memory word n takes the 8 bytes from n * 8, highest byte first: word 107 starts at byte 856,
    // and a value of 29 ends up in byte 863.
    for (int b = 0; b < 8; ++b) image[static_cast<size_t>(off) * 8 + b] = static_cast<uint8_t>(v >> (8 * (7 - b)));
  }
  static uint64_t Word(const std::vector<uint8_t>& image, int off) {
    uint64_t v = 0;
    for (int b = 0; b < 8; ++b) v = (v << 8) | image[static_cast<size_t>(off) * 8 + b];
    return v;
  }
  std::string Value(const std::string& name) {
    auto [v, err] = Eval(name);
    // An error comes back as its text, so a failed comparison shows what went wrong.
    return err ? err.Text() : v->Content;
  }
};

// The inner loop makes 11 passes for each of the 3 outer ones, so K ends at 33. READ takes the 7
// and leaves the 8, which gives the data position something to restore.
const std::vector<std::string> kLoopInSub = {
    "10 ONERR GOTO 500", "20 READ D", "30 A=5:A$=\"X\"", "40 GOSUB 100", "50 PRINT \"BACK\";I", "60 END",
    "100 FOR J=1 TO 3", "110 FOR I=1 TO 2 STEP .1", "120 K=K+1", "130 NEXT I", "140 NEXT J", "150 RETURN",
    "500 PRINT \"TRAPPED\"", "900 DATA 7,8"};

TEST_F(RuntimeStateTest, AThawResumesInsideLoopsAndSubroutineWithTheVariables) {
  // The first stop is in the outer loop's first pass, before the statement runs for I = 1.3. K is
  // then 3, and the thawed run has to add the other 30.
  RunUntil(kLoopInSub, [&] { return ent->GetPC()->Line == 120 && Value("I") == "1.3"; });
  ASSERT_EQ(ent->GetPC()->Line, 120);
  auto frozen = Frozen();

  // Whatever happens after the freeze is gone after the thaw.
  Type("NEW");
  Type("A=1:A$=\"Y\":I=9");
  ent->GetLoopStack()->Clear();
  // Loop variable and loop stack are emptied separately, since both are checked after the thaw.
  ent->SetLoopVariable("");
  ASSERT_OK(ent->ThawBytes(frozen));

  EXPECT_EQ(ent->GetState(), types::EntityState::RUNNING);
  EXPECT_EQ(ent->GetCode().Size(), 14);
  EXPECT_EQ(ent->GetPC()->Line, 120);
  EXPECT_EQ(ent->GetPC()->Statement, 0);
  EXPECT_EQ(ent->GetErrorTrap()->Line, 500);
  EXPECT_EQ(ent->GetDataRef()->Line, 900);
  EXPECT_EQ(Value("A"), "5");
  EXPECT_EQ(Value("A$"), "X");
  EXPECT_EQ(Value("I"), "1.3");
  EXPECT_EQ(Value("D"), "7");

  auto loops = ent->GetLoopStack();
  ASSERT_EQ(loops->Size(), 2);
  // The outermost loop is at index 0, the innermost at the end.
  EXPECT_EQ(loops->Get(0)->VarName, "J");
  EXPECT_EQ(loops->Get(1)->VarName, "I");
  EXPECT_EQ(loops->Get(1)->Step, 0.1);  // not the single-precision 0.100000001...
  EXPECT_EQ(loops->Get(1)->Start, 1);
  EXPECT_EQ(loops->Get(1)->Finish, 2);
  // A loop's entry is the place NEXT goes back to, the line after the FOR on 110.
  EXPECT_EQ(loops->Get(1)->Entry.Line, 120);
  EXPECT_EQ(ent->GetLoopVariable(), "I");
  EXPECT_EQ(ent->GetLoopStep(), 0.1);
  ASSERT_EQ(ent->GetStack()->Size(), 1);
  // The call stack holds the return place, the line after the GOSUB on 40.
  EXPECT_EQ(ent->GetStack()->Get(0)->PC->Line, 50);

  // The run goes on: both loops to their end, RETURN back to line 50, and the count is what it would have been.
  Drive();
  EXPECT_EQ(ScreenText(), "BACK2.1");
  EXPECT_EQ(Value("K"), "33");
}

// Stopped inside a loop inside a subroutine, the program goes on after the thaw as it would have without it: the
// rest of the loop, the RETURN, and the line after the GOSUB.
TEST_F(RuntimeStateTest, AProgramStoppedInALoopContinuesAfterTheThaw) {
  const std::vector<std::string> program = {
      "10 A=5:A$=\"X\"", "20 GOSUB 100", "30 PRINT \"END\";I", "40 END", "100 FOR I=1 TO 2 STEP .1",
      "110 IF I>1.25 AND NOT S THEN S=1:STOP", "120 NEXT I", "130 RETURN"};
  EXPECT_EQ(RunProgram(program), "?BREAK AT LINE 110");
  auto frozen = Frozen();
  Type("NEW");
  ASSERT_OK(ent->ThawBytes(frozen));
  EXPECT_EQ(Say("PRINT A;A$;I"), "5X1.3");
  EXPECT_EQ(Say("CONT"), "END2.1");

  // The same program without a freeze in between, to show that CONT gives the same result either
  // way.
  RunProgram(program);
  EXPECT_EQ(Say("CONT"), "END2.1");
}

TEST_F(RuntimeStateTest, ARecordThatDoesNotReadEmptiesItsStack) {
  RunUntil(kLoopInSub, [&] { return ent->GetPC()->Line == 120; });
  auto frozen = Frozen();
  ASSERT_EQ(Word(frozen, kLoopRecord), 2u);
  ASSERT_EQ(Word(frozen, kCallRecord), 1u);
  // Counts the 255 words of the records cannot hold.
  SetWord(frozen, kLoopRecord, 29);
  SetWord(frozen, kCallRecord, 1000);
  ASSERT_OK(ent->ThawBytes(frozen));
  EXPECT_EQ(ent->GetLoopStack()->Size(), 0);
  EXPECT_EQ(ent->GetStack()->Size(), 0);
  // Unreadable stacks do not cost the program: its 14 lines are still there.
  EXPECT_EQ(ent->GetCode().Size(), 14);
}

TEST_F(RuntimeStateTest, FullStacksFitTheirRecordsAndDeeperOnesComeBackEmptyWithoutSpilling) {
  // Clears both stacks first, so the counts passed are the exact depths. The line numbers and
  // names differ by index, which shows an entry that comes back in the wrong place.
  const auto fill = [&](int loops, int calls) {
    ent->GetLoopStack()->Clear();
    ent->GetStack()->Clear();
    for (int i = 0; i < loops; ++i) {
      types::LoopState s;
      s.Step = 0.5;
      s.VarName = "L" + std::to_string(i);
      s.Entry.Line = 10 + i;
      ent->GetLoopStack()->Add(s);
    }
    for (int i = 0; i < calls; ++i) {
      auto e = std::make_shared<interfaces::StackEntry>();
      e->PC = std::make_shared<types::CodeRef>(types::CodeRef{.Line = 100 + i, .Statement = 1});
      ent->GetStack()->Push(e);
    }
  };
  // The deepest stacks that fit, 28 loops and 31 calls; checking the last entry of each shows that
  // the far end of the record is kept.
  fill(28, 31);
  auto full = Frozen();
  fill(0, 0);
  ASSERT_OK(ent->ThawBytes(full));
  ASSERT_EQ(ent->GetLoopStack()->Size(), 28);
  EXPECT_EQ(ent->GetLoopStack()->Get(27)->VarName, "L27");
  EXPECT_EQ(ent->GetLoopStack()->Get(27)->Step, 0.5);
  ASSERT_EQ(ent->GetStack()->Size(), 31);
  EXPECT_EQ(ent->GetStack()->Get(30)->PC->Line, 130);

  // Past $FFFE lies auxiliary memory, and the loop record follows the call record.
  for (int off : {0xFFFF, 0x10000, 0x10008, 0xFF00}) mm->WriteInterpreterMemorySilent(0, off, 0x5A);
  // One entry too many on each stack. Neither may be cut to the part that fits, as a program
  // resumed with missing loops or returns would go wrong; both come back empty.
  fill(29, 32);
  auto deep = Frozen();
  for (int off : {0xFFFF, 0x10000, 0x10008}) EXPECT_EQ(Word(deep, off), 0x5Au);
  ASSERT_OK(ent->ThawBytes(deep));
  EXPECT_EQ(ent->GetLoopStack()->Size(), 0);
  EXPECT_EQ(ent->GetStack()->Size(), 0);
}

TEST_F(RuntimeStateTest, ABrokenImageIsRewrittenFromTheLinesThatReadAndTheVariablesStartEmpty) {
  RunProgram({"10 A=5", "20 B=6", "30 END"});
  ASSERT_EQ(Value("A"), "5");
  auto frozen = Frozen();
  // The second record's link points back into the first.
  const int second = static_cast<int>(kDefaultProgramStart + 1 + Word(frozen, kDefaultProgramStart + 2));
  SetWord(frozen, second + 1, 1);
  ASSERT_OK(ent->ThawBytes(frozen));
  EXPECT_EQ(ent->GetCode().Size(), 1);
  EXPECT_EQ(Value("A"), "0");
  const auto image = dialect->GetMemoryRepresentation(ent->GetCode());
  // The image in memory has to be written again for the single line, or the end word would still
  // cover the broken records.
  EXPECT_EQ(ent->GetMemory(kDefaultProgramStart), kDefaultProgramStart + 1 + image.size());
  for (size_t i = 0; i < image.size(); ++i) EXPECT_EQ(ent->GetMemory(kDefaultProgramStart + 1 + static_cast<int64_t>(i)), image[i]);
}

TEST_F(RuntimeStateTest, VariablesWithoutAProgramSurviveAndAnEmptyProgramComesBackChanged) {
  Type("A=5:B$=\"HI\":DIM C(3):C(2)=4");
  auto frozen = Frozen();
  Type("CLEAR");
  ASSERT_OK(ent->ThawBytes(frozen));
  EXPECT_EQ(ent->GetCode().Size(), 0);
  // The flag has to be set even though there are no lines, so whoever watches it learns that the
  // program was replaced.
  EXPECT_TRUE(ent->GetCode().Changed);
  EXPECT_EQ(Say("PRINT A;B$;C(2)"), "5HI4");
}

TEST_F(RuntimeStateTest, PointersThatDoNotFitTheImageGiveAnEmptyVariableTable) {
  Type("A=5");
  auto frozen = Frozen();
  SetWord(frozen, 107, 0);  // ARRTAB below VARTAB
  SetWord(frozen, 108, 0);
  ASSERT_OK(ent->ThawBytes(frozen));
  EXPECT_EQ(Value("A"), "0");
  // The emptied table has to take new variables, not merely read as 0.
  Type("A=7");
  EXPECT_EQ(Value("A"), "7");
}

TEST_F(RuntimeStateTest, TheVideoSwitchesComeBackFromTheWordUnderTheRom) {
  const auto lores = [&] {
    auto [layer, found] = ent->GetGFXLayerByID("LOGR");
    return found && layer && layer->GetActive();
  };
  hardware::SoftSwitchConfig graphics;
  graphics.SoftSwitch_GRAPHICS = true;
  apple2helpers::ReconfigureSoftSwitches(*ent, hardware::SoftSwitchConfig{}, graphics, true);
  ASSERT_TRUE(lores());
  auto frozen = Frozen();
  // Turns graphics off again after the save, so the layer can only become active through the thaw.
  apple2helpers::ReconfigureSoftSwitches(*ent, graphics, hardware::SoftSwitchConfig{}, true);
  ASSERT_FALSE(lores());
  ASSERT_OK(ent->ThawBytes(frozen));
  dialect->ThawVideoConfig(*ent);
  EXPECT_TRUE(lores());
}

TEST_F(RuntimeStateTest, TheScreenComesBackInTheModeItWasSavedIn) {
  // A layer that does not exist counts as inactive, so a wrong name fails the checks that expect
  // it to be on.
  const auto active = [&](bool hud, const std::string& id) {
    auto [layer, found] = hud ? ent->GetHUDLayerByID(id) : ent->GetGFXLayerByID(id);
    return found && layer && layer->GetActive();
  };
  (void)ent->GetMemory(0xC051);
  auto text = Frozen();
  (void)ent->GetMemory(0xC056);
  (void)ent->GetMemory(0xC052);
  (void)ent->GetMemory(0xC050);
  // The reads before it select lo-res, full screen and graphics; without the full-screen switch,
  // mixed mode could leave text showing.
  auto lores = Frozen();
  ASSERT_FALSE(active(true, "TEXT"));

  // The machine is in lo-res here, so each of the two thaws has to change the mode.
  ASSERT_OK(ent->ThawBytes(text));
  EXPECT_TRUE(active(true, "TEXT"));
  EXPECT_FALSE(active(false, "LOGR"));
  ASSERT_OK(ent->ThawBytes(lores));
  EXPECT_FALSE(active(true, "TEXT"));
  EXPECT_TRUE(active(false, "LOGR"));
  // The machine agrees with the screen: the next switch starts from the thawed mode.
  (void)ent->GetMemory(0xC053);
  // $C053 turns on mixed mode, which shows text below the graphics, so both layers have to be
  // active.
  EXPECT_TRUE(active(true, "TEXT"));
  EXPECT_TRUE(active(false, "LOGR"));
}

}  // namespace
}  // namespace kestrodyn::applesoft::testing
