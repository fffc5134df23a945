// The speaker-loop optimizer: which stored lines get a replacement and what it holds, the diagnostic line for an IF
// with more statements after THEN, and a RUN that plays the tone instead of reading the speaker.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/console.h"
#include "core/dialect/core_function.h"
#include "core/memory/cells.h"
#include "core/types/algorithm.h"
#include "fmt/kfmt.h"
#include "program_fixture.h"

namespace kestrodyn::applesoft::testing {
namespace {

// Stands in for PEEK and counts its calls: the speaker idioms are matched on the function's name alone.
class CountingPeek final : public dialect::CoreFunction {
 public:
  Error FunctionExecute(const types::TokenList& params) override {
    ++calls;
    if (Error err = CoreFunction::FunctionExecute(params)) return err;
    Stack->Clear();
    Stack->Push(types::NewToken(types::TokenType::NUMBER, "0"));
    return {};
  }
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::NUMBER}; }
  int calls = 0;
};

class SpeakerLoopTest : public ProgramFixture {
 protected:
  SpeakerLoopTest() {
    peek = std::make_shared<CountingPeek>();
    peek->Name = "PEEK";
    dialect->AddFunction("peek(", peek);
  }

  // The replacement filed for line 10 as typed, as a listing; "-" for none.
  std::string Replacement(const std::string& typed) {
    ent->Clear();
    Type("10 " + typed);
    const auto [stored, ok] = ent->GetCode().Get(10);
    EXPECT_TRUE(ok) << typed;
    types::Algorithm replacements;
    dialect->CheckOptimize(10, stored.String(), replacements);
    const auto [line, filed] = replacements.Get(10);
    EXPECT_FALSE(replacements.Changed) << "only the line table is written";
    return filed ? line.String() : "-";
  }

  std::shared_ptr<CountingPeek> peek;
};

TEST_F(SpeakerLoopTest, Replacements) {
  struct Case {
    std::string typed;
    std::string want;
  };
  const Case cases[] = {
      {.typed = "FOR I = 1 TO 10 : X = PEEK(-16336) : NEXT", .want = "@AUDIO.TONE{ 86 , 60 } : I = 11"},
      {.typed = "HOME : FOR I = 5 TO 7 : S = PEEK(-16336) : NEXT I : PRINT 1",
       .want = "home : @AUDIO.TONE{ 86 , 18 } : I = 8 : print 1"},
      {.typed = "HOME : IF K THEN FOR I = 1 TO 2 : S = PEEK(-16336) : NEXT",
       .want = "home : if K then @AUDIO.TONE{ 86 , 12 } : I = 3"},
      {.typed = "X = PEEK(-16336) : GOTO 10", .want = "@AUDIO.TONE{ 66 , 8 } : goto 10"},
      {.typed = "S = PEEK(-16336) + PEEK(-16336) - PEEK(-16336)", .want = "@AUDIO.TONE{ 66 , 24 }"},
      // Every read of the line counts, the one left standing too.
      {.typed = "A = PEEK(-16336) : B = PEEK(-16336)", .want = "A = PEEK( - 16336 ) : @AUDIO.TONE{ 66 , 16 }"},
      {.typed = "IF K THEN PRINT 1 : PRINT 2", .want = "-"},
      {.typed = "IF K THEN FOR I = 1 TO 9 : X = PEEK(-16336) : NEXT", .want = "-"},
      {.typed = "FOR I = 1 TO 10 STEP 2 : X = PEEK(-16336) : NEXT", .want = "-"},
      {.typed = "X = PEEK(49200)", .want = "-"},
      // A loop whose end is below its start runs once, and leaves its variable one past the start.
      {.typed = "FOR I = 10 TO 1 : X = PEEK(-16336) : NEXT", .want = "@AUDIO.TONE{ 86 , 6 } : I = 11"},
      // Bounds are decimal: 010 is ten. Past the 32-bit range they are clamped.
      {.typed = "FOR I = 010 TO 012 : X = PEEK(-16336) : NEXT", .want = "@AUDIO.TONE{ 86 , 18 } : I = 13"},
      {.typed = "FOR I = 1 TO 99999999999 : X = PEEK(-16336) : NEXT",
       .want = "@AUDIO.TONE{ 86 , 12884901882 } : I = 2147483648"},
      {.typed = "FOR I = 1 TO 1E2 : X = PEEK(-16336) : NEXT", .want = "-"},
      // The last loop of the line is rewritten; the earlier one runs as typed.
      {.typed = "FOR I = 1 TO 2 : X = PEEK(-16336) : NEXT : FOR J = 1 TO 3 : Y = PEEK(-16336) : NEXT J",
       .want = "for I = 1 to 2 : X = PEEK( - 16336 ) : next : @AUDIO.TONE{ 86 , 18 } : J = 4"},
      // A sum after THEN keeps its condition, and what comes before it stays.
      {.typed = "PRINT 1 : IF K THEN S = PEEK(-16336)", .want = "print 1 : if K then @AUDIO.TONE{ 66 , 8 }"},
      {.typed = "IF K THEN S = PEEK(-16336)", .want = "if K then @AUDIO.TONE{ 66 , 8 }"},
      // Only whole statements match: nothing after the idiom within its statement may be dropped.
      {.typed = "FOR I = 1 TO 3 : X = PEEK(-16336) : NEXT I , J", .want = "-"},
      {.typed = "S = PEEK(-16336) * 2", .want = "-"},
      {.typed = "S = PEEK(-16336) + 1 : GOTO 10", .want = "-"},
      {.typed = "PRINT S = PEEK(-16336)", .want = "-"},
      // A loop that is not the click loop it looks like.
      {.typed = "FOR I = 1 TO 3 : X = PEEK(-16336) : NEXT J", .want = "-"},
      {.typed = "FOR I = 1 TO 3 : I = PEEK(-16336) : NEXT", .want = "-"},
      {.typed = "FOR IX = 1 TO 3 : X = PEEK(-16336) : NEXT IY", .want = "-"},
      {.typed = "FOR I1 = 1 TO 3 : X = PEEK(-16336) : NEXT", .want = "-"},
  };
  for (const Case& c : cases) EXPECT_EQ(Replacement(c.typed), c.want) << c.typed;
}

TEST_F(SpeakerLoopTest, MultipleIfPrintsItsDiagnosticWhenVerbose) {
  for (const bool verbose : {true, false}) {
    kfmt::SILENT = !verbose;
    ConsoleCapture out;
    EXPECT_EQ(Replacement("IF K THEN FOR I = 1 TO 9 : X = PEEK(-16336) : NEXT"), "-");
    EXPECT_EQ(out.Output(), verbose ? "Multiple IF at line 10...\n" : "");
  }
  kfmt::SILENT = true;
}

TEST_F(SpeakerLoopTest, RunPlaysTheToneAndLeavesTheLoopVariableAsNextWould) {
  const int64_t base = memory::MemoryMap::MEMBASE(0);
  mm->WriteGlobal(base + memory::cell::SpeakerTone, 0);
  clock.slept = 0;
  EXPECT_EQ(RunProgram({"10 FOR I=1 TO 10:X=PEEK(-16336):NEXT:PRINT I"}), "11");
  EXPECT_EQ(mm->ReadGlobal(base + memory::cell::SpeakerTone), 86u);
  EXPECT_EQ(mm->ReadGlobal(base + memory::cell::SpeakerTone + 1), 60u);
  EXPECT_GE(clock.slept, 60'000'000);
  EXPECT_EQ(peek->calls, 0) << "the loop runs as the tone, without reading the speaker";
  // The stored line stays as typed.
  EXPECT_EQ(ent->GetCode().Get(10).first.String(), "for I = 1 to 10 : X = PEEK( - 16336 ) : next : print I");
}

TEST_F(SpeakerLoopTest, ReplacementsLastOneRunAndFollowTheCondition) {
  const int64_t base = memory::MemoryMap::MEMBASE(0);
  // A false condition skips the tone and what follows on the line.
  mm->WriteGlobal(base + memory::cell::SpeakerTone, 0);
  EXPECT_EQ(RunProgram({"10 K=0:I=5:PRINT 1:IF K THEN FOR I=1 TO 2:S=PEEK(-16336):NEXT:PRINT 2", "20 PRINT I"}), "1|5");
  EXPECT_EQ(mm->ReadGlobal(base + memory::cell::SpeakerTone), 0u);
  EXPECT_EQ(RunProgram({"10 K=1:I=5:PRINT 1:IF K THEN FOR I=1 TO 2:S=PEEK(-16336):NEXT:PRINT 2", "20 PRINT I"}),
            "1|2|3");
  EXPECT_EQ(mm->ReadGlobal(base + memory::cell::SpeakerTone + 1), 12u);
  // A line changed between runs never keeps its old replacement.
  ent->Clear();
  Type("10 FOR I=1 TO 10:X=PEEK(-16336):NEXT:PRINT I");
  Home();
  ent->Run(false);
  Drive();
  Type("10 PRINT 7");
  Home();
  ent->Run(false);
  Drive();
  EXPECT_EQ(ScreenText(), "7");
}

}  // namespace
}  // namespace kestrodyn::applesoft::testing
