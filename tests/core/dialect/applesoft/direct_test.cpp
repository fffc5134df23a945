// Statements typed and run: the number form through PRINT, the error lines with their flash and beep, line numbers
// in running programs, the statement pacing, the trace, and extension commands as statements and as values.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "statement_fixture.h"
#include "core/dialect/core_function.h"
#include "core/memory/cells.h"

namespace kestrodyn::applesoft::testing {
namespace {

// Runs typed lines and small programs and checks what reaches the screen, the memory cells and the
// clock. Output types a line and gives back the rows joined by "|"; tests that need to see a step
// in between use Type or Parse, then Drive to let the interpreter work, and Screen to read the
// rows. The step clock makes waits visible: its onSleep hook looks at the machine during a wait,
// and the due time shows what a statement cost. Probe stands in for an extension command and
// records how it was called.
struct DirectTest : StatementFixture {};

TEST_F(DirectTest, NumberFormThroughPrint) {
  // Nine significant digits are shown, and the zero before the point is dropped. A tenth digit
  // before the point brings in the exponent form, so 100000000 stays plain and 1234567890 does
  // not. Small values change over too: .0123456789 stays plain, while .001 becomes 1e-03.
  const struct {
    const char* expr;
    const char* want;
  } cases[] = {
      {"1/3", ".333333333"},
      {"2/3", ".666666667"},
      {"1E10", "1e+10"},
      {"100000000", "100000000"},
      {"1234567890", "1.23456789e+09"},
      {"-0.5", "-.5"},
      {"1/300", "3.33333333e-03"},
      {".001", "1e-03"},
      {".0123456789", ".0123456789"},
      {"12345678.91", "12345678.9"},
      {"2^31", "2.14748365e+09"},
      {"2E38", "?OVERFLOW ERROR"},
  };
  for (const auto& c : cases) EXPECT_EQ(Output(std::string("PRINT ") + c.expr), c.want) << c.expr;
}

TEST_F(DirectTest, ErrorLines) {
  // An error drops the rest of its line, so the 3 is never printed. A%=-1.5 stores -2, rounding
  // down and not towards zero. The "|" inside the last two messages is the wrap after 40 columns.
  const struct {
    const char* line;
    const char* want;
  } cases[] = {
      {"PRINT (1", "?SYNTAX ERROR"},
      {"PRINT 1+", "?SYNTAX ERROR"},
      {"PRINT \"A\"-1", "?TYPE MISMATCH ERROR"},
      {"PRINT 1/0", "?DIVIDE BY ZERO ERROR"},
      {"A$=5", "?TYPE MISMATCH ERROR(5)"},
      {"X(11)=1", "?BAD SUBSCRIPT(1)"},
      {"A%=-1.5:PRINT A%", "-2"},
      {"PRINT 1:PRINT 1/0:PRINT 3", "1|?DIVIDE BY ZERO ERROR"},
      {"THEN", "?SYNTAX ERROR"},
      {"IN#3", ""},
      {"A& = 1", "?SYNTAX ERROR"},
      {"A = FN F(1)", "?UNKNOWN USER FUNCTION: F"},
      {"PRINT SPC()", "?FUNCTION SPC EXPECTS AT LEAST 1 PARAMET|ER(S)."},
      {"PRINT TAB(1, 2)", "?FUNCTION TAB EXPECTS AT MOST 1 PARAMETE|R(S)."},
  };
  for (const auto& c : cases) EXPECT_EQ(Output(c.line), c.want) << c.line;
}

TEST_F(DirectTest, ErrorFlashesRedWhileTheBeepSounds) {
  // Four different values, so a component that is lost or swapped when the colour is restored
  // shows up.
  mm->SetBGColor(1, 2, 3, 4);
  std::tuple<uint8_t, uint8_t, uint8_t, uint8_t> during{};
  uint64_t pitch = 0, length = 0;
  // The red background lasts only as long as the wait, so it has to be sampled from inside the
  // sleep; after Drive the old colour is back.
  clock.onSleep = [&] {
    during = mm->GetBGColor();
    const int64_t base = memory::MemoryMap::MEMBASE(0);
    pitch = mm->ReadGlobal(base + memory::cell::SpeakerTone);
    length = mm->ReadGlobal(base + memory::cell::SpeakerTone + 1);
  };
  // Leaves the cursor in the middle of a row, so the message has to begin a new line by itself.
  apple2helpers::PutStr(*ent, "AB");
  ent->Parse("PRINT (1");
  Drive();
  // The hook refers to locals of this test, so it is removed before they go out of scope.
  clock.onSleep = nullptr;
  EXPECT_EQ(during, std::make_tuple(255, 0, 0, 255));
  EXPECT_EQ(mm->GetBGColor(), std::make_tuple(1, 2, 3, 4));
  EXPECT_EQ(pitch, 933u);
  EXPECT_EQ(length, 100u);
  // The message starts a line of its own and ends the line.
  const auto rows = Screen();
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[0], "AB");
  EXPECT_EQ(rows[1], "?SYNTAX ERROR");
  EXPECT_EQ(apple2helpers::GetCursorX(*ent), 0);
}

TEST_F(DirectTest, OtherStatesFlashWithoutAMessage) {
  mm->SetBGColor(9, 9, 9, 9);
  bool red = false;
  // Once seen, red is remembered, since a later sleep may come after the colour is restored.
  clock.onSleep = [&] { red = red || mm->GetBGColor() == std::make_tuple(255, 0, 0, 255); };
  ent->SetState(types::EntityState::PAUSED);
  dialect->HandleException(*ent, Error("next without for"));
  clock.onSleep = nullptr;
  EXPECT_TRUE(red);
  EXPECT_EQ(ent->GetState(), types::EntityState::PAUSED);
  EXPECT_TRUE(Screen().empty());
  EXPECT_EQ(apple2helpers::GetCursorY(*ent), 2);  // only the line end
  // Clears the screen, so the second half sees only the message for the stopped state, which does
  // print the text, in capitals.
  Home();
  ent->SetState(types::EntityState::STOPPED);
  dialect->HandleException(*ent, Error("next without for"));
  EXPECT_EQ(Screen(), (std::vector<std::string>{"?NEXT WITHOUT FOR"}));
}

TEST_F(DirectTest, RunningProgramsNameTheLine) {
  Type("10 PRINT 1");
  Type("20 PRINT (1");
  Type("30 PRINT 3");
  Home();
  ent->Run(false);
  Drive();
  EXPECT_EQ(Screen(), (std::vector<std::string>{"1", "?SYNTAX ERROR AT LINE 20"}));
  EXPECT_EQ(ent->GetState(), types::EntityState::STOPPED);

  ent->Clear();
  Type("0 PRINT 1/0");
  Home();
  ent->Run(false);
  Drive();
  EXPECT_EQ(Screen(), (std::vector<std::string>{"?DIVIDE BY ZERO ERROR AT LINE 0"}));
}

TEST_F(DirectTest, StatementsArePacedByTheirCost) {
  std::string ten = "PRINT";
  for (int k = 1; k < 10; ++k) ten += ":PRINT";
  waited = 0;
  Type(ten);
  Drive();
  // The tenth statement's wait is still due when the line ends.
  waited += ent->GetWaitUntil().time_since_epoch().count() - clock.now;
  // Ten statements at 1,250,000 ns each, the dialect's default cost at speed 100. Speed 200 halves
  // the sum to 6,250,000 further down.
  EXPECT_EQ(waited, 12'500'000);

  dialect->SetThrottle(200);
  // Moves the clock to the end of the pending wait, so the first line's remainder is not counted
  // again for the second.
  clock.now = ent->GetWaitUntil().time_since_epoch().count();
  waited = 0;
  Type(ten);
  waited += ent->GetWaitUntil().time_since_epoch().count() - clock.now;
  EXPECT_EQ(waited, 6'250'000);

  // An assignment costs 1 ns at any speed but 0.
  Type("A=1");
  EXPECT_EQ(ent->GetWaitUntil().time_since_epoch().count() - clock.now, 0);
}

TEST_F(DirectTest, StatementsOfTheWrongFormAreRefused) {
  auto position = std::make_shared<types::CodeRef>(types::CodeRef{.Line = 999});
  auto program = std::make_shared<types::Algorithm>();
  // Hands ready-made tokens to the dialect without the tokenizer, which allows statements in forms
  // that typing may not produce.
  const auto run = [&](std::initializer_list<types::TokenPtr> tokens) {
    types::TokenList tl;
    for (const auto& t : tokens) tl.Push(t);
    return dialect->ExecuteDirectCommand(tl, *ent, program, position).Text();
  };
  using types::NewToken;
  using types::TokenType;
  EXPECT_EQ(run({NewToken(TokenType::NUMBER, "10")}), "SYNTAX ERROR");
  EXPECT_EQ(run({NewToken(TokenType::STRING, "A")}), "SYNTAX ERROR");
  EXPECT_EQ(run({NewToken(TokenType::KEYWORD, "print"), NewToken(TokenType::ASSIGNMENT, "=")}), "SYNTAX ERROR");
  // A keyword without a statement behind it passes silently, without an error.
  EXPECT_EQ(run({NewToken(TokenType::KEYWORD, "nosuch")}), "");
  // A statement that fails while it runs is shown at once; the caller learns it failed and shows nothing more.
  const Error shown(run({NewToken(TokenType::KEYWORD, "then")}));
  EXPECT_TRUE(IsReported(shown));
  Home();
  dialect->HandleException(*ent, shown);
  EXPECT_TRUE(Screen().empty());
}

TEST_F(DirectTest, RandomBytesBeforeEveryStatement) {
  // 1000 does not fit in a byte, so a value below 256 afterwards proves that the cell was
  // rewritten, even though the statement is refused before it runs.
  ent->SetMemory(int64_t{78}, 1000);
  ent->SetMemory(int64_t{79}, 1000);
  Type("PRINT (");  // fails its bracket check
  EXPECT_LT(ent->GetMemory(int64_t{78}), 256u);
  EXPECT_LT(ent->GetMemory(int64_t{79}), 256u);
}

TEST_F(DirectTest, TraceShowsRunningLines) {
  Type("10 PRINT 1:PRINT 2");
  Type("TRACE");
  EXPECT_TRUE(dialect->Trace);
  Home();
  ent->Run(false);
  Drive();
  EXPECT_EQ(Screen(), (std::vector<std::string>{"#10 1", "#10 2"}));
  EXPECT_EQ(Output("NOTRACE"), "TRACE OFF");
  EXPECT_FALSE(dialect->Trace);
  EXPECT_EQ(Output("TRACE"), "TRACE ON");
  EXPECT_EQ(apple2helpers::GetCursorX(*ent), 0);
}

// An extension command that records what it was given; it fails when asked to.
class Probe : public dialect::CoreFunction {
 public:
  // Keeps the argument texts, joined by commas, and whether the call wants a value. It answers 42
  // on the stack unless silent is set. The 42 is left there even when the run fails, so the caller
  // has to look at the error before using the value.
  Error FunctionExecute(const types::TokenList& params) override {
    runs++;
    got.clear();
    for (const auto& t : params.Content) got += (got.empty() ? "" : ",") + t->Content;
    // Read during the run, because the flag is cleared again once the call is over.
    queried = IsQuery();
    Stack->Clear();
    if (!silent) Stack->Push(types::NewToken(types::TokenType::NUMBER, "42"));
    return fail ? Error("probe failed") : Error();
  }
  // Counts over the whole test, while got and queried describe only the latest run. The flags fail
  // and silent are set by the test beforehand.
  int runs = 0;
  std::string got;
  bool queried = false, fail = false, silent = false;
};

TEST_F(DirectTest, ExtensionCommands) {
  auto probe = std::make_shared<Probe>();
  dialect->AddPlusFunction("@test", "probe{", probe);
  dialect->GenerateNumericTokens();

  // Arguments arrive evaluated: 1+1 as 2, and the unset Y(1,2) as 0. The comma between the
  // subscripts does not split that argument.
  Type("@test.probe{1+1, Y(1,2), \"X\"}");
  EXPECT_EQ(probe->got, "2,0,X");
  EXPECT_FALSE(probe->queried);
  EXPECT_EQ(dialect->CurrentNameSpace, "@test");

  // Inside an expression the same command runs as a query, and its 42 takes part in the sum,
  // giving 43.
  Type("A = @test.probe{3} + 1");
  EXPECT_TRUE(probe->queried);
  EXPECT_FALSE(probe->IsQuery());
  EXPECT_EQ(Output("PRINT A"), "43");

  // Commas inside a nested command's braces belong to it.
  Type("@test.probe{@test.probe{1, 2}, 3}");
  EXPECT_EQ(probe->got, "42,3");

  // Kept for comparison, since the count must not move when an argument fails.
  const int runs = probe->runs;
  EXPECT_EQ(Output("@test.probe{1/0}"), "?DIVIDE BY ZERO ERROR");
  EXPECT_EQ(probe->runs, runs);  // never run on an argument without a value

  probe->fail = true;
  EXPECT_EQ(Output("@test.probe{1}"), "?PROBE FAILED");
  EXPECT_EQ(Output("PRINT @test.probe{1}"), "?PROBE FAILED");
  probe->fail = false;

  // A command that leaves no value prints as 0 when it stands alone, but as an operand of "+" the
  // gap is a syntax error.
  probe->silent = true;
  EXPECT_EQ(Output("PRINT @test.probe{1}"), "0");
  EXPECT_EQ(Output("PRINT 1 + @test.probe{1}"), "?SYNTAX ERROR");
}

TEST_F(DirectTest, ExtensionLookUpsFail) {
  auto probe = std::make_shared<Probe>();
  dialect->AddPlusFunction("@test", "probe{", probe);
  // Builds the call from tokens, closing brace included, so that the look-up is tested apart from
  // the tokenizer.
  const auto call = [&](const char* text) {
    types::TokenList tl;
    tl.Push(types::NewToken(types::TokenType::PLUSFUNCTION, text));
    tl.Push(types::NewToken(types::TokenType::NUMBER, "1"));
    tl.Push(types::NewToken(types::TokenType::CBRACKET, "}"));
    return dialect->ParseTokensForResult(*ent, tl).second.Text();
  };
  EXPECT_EQ(call("@nowhere.probe{"), "UNDEFINED FUNCTION");
  EXPECT_EQ(call("@test.nothing{"), "UNDEFINED FUNCTION");
  EXPECT_EQ(call("probe{"), "UNDEFINED FUNCTION");
  EXPECT_EQ(call("@test.probe{"), "");
  // The same call without its closing brace: the name is known, but the call is refused before the
  // command runs.
  types::TokenList open;
  open.Push(types::NewToken(types::TokenType::PLUSFUNCTION, "@test.probe{"));
  open.Push(types::NewToken(types::TokenType::NUMBER, "1"));
  EXPECT_EQ(dialect->ParseTokensForResult(*ent, open).second.Text(), "SYNTAX ERROR");
  // Of the five calls above, only the complete one with a known family and name reached the probe.
  EXPECT_EQ(probe->runs, 1);
}

}  // namespace
}  // namespace kestrodyn::applesoft::testing
