// The statements and functions that reach the slot's machine: POKE and PEEK with their special cells, CALL, & and
// USR running code on the processor with the built-in ROM, WAIT polling a cell turn by turn, the HIMEM: and LOMEM:
// bounds, the variable watch, and PDL, POS, SCRN, FRE, TAB and SPC.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/dialect/applesoft/standard_command_call.h"
#include "core/dialect/applesoft/standard_command_dsp.h"
#include "core/dialect/applesoft/standard_command_nodsp.h"
#include "core/settings/settings.h"
#include "core/types/name_list.h"
#include "core/types/var_manager.h"
#include "core/types/variable.h"
#include "program_fixture.h"
#include "support/assert_ok.h"
#include "temp_home.h"

namespace kestrodyn::applesoft::testing {
namespace {

// Over the built-in machine ROM, with the zero page served by the interpreter as the executor has it while
// statements run, so machine code finds the cursor and text base where the firmware keeps them.
struct MachineAccessTest : ProgramFixture {
  MachineAccessTest() {
    if (!hardware::testing::TestRoms::HaveRealRom()) return;
    roms.UseReal(true);
    Boot();
    settings::SlotZPEmu[0] = true;
  }
  ~MachineAccessTest() override { settings::SlotZPEmu[0] = false; }
  void SetUp() override {
    if (!hardware::testing::TestRoms::HaveRealRom()) GTEST_SKIP() << "no built-in machine ROM";
  }

  void Poke(int64_t address, const std::vector<uint64_t>& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) ent->SetMemory(address + static_cast<int64_t>(i), bytes[i]);
  }
  uint64_t Word(int64_t cell) { return (ent->GetMemory(cell) & 0xFF) | (ent->GetMemory(cell + 1) & 0xFF) << 8; }
  // The value's text, or the error's.
  std::string Value(const std::string& expression) {
    auto [v, err] = Eval(expression);
    if (err) return err.Text();
    return v ? v->Content : "<none>";
  }
  bool Running() {
    const auto s = ent->GetState();
    return s == types::EntityState::RUNNING || s == types::EntityState::RUNNING_INTERACTIVE;
  }
};

// LDA #"A"; JSR COUT; RTS
const std::vector<uint64_t> kPrintA = {0xA9, 0xC1, 0x20, 0xED, 0xFD, 0x60};

TEST_F(MachineAccessTest, PokeAndPeek) {
  const struct {
    const char* line;
    const char* want;
  } cases[] = {
      {"POKE 768,200:PRINT PEEK(768)", "200"},
      {"POKE 768,300:PRINT PEEK(768)", "44"},
      {"POKE 768,-1:PRINT PEEK(768)", "255"},
      {"POKE 768,65.9:PRINT PEEK(768)", "65"},
      {"POKE 768,7:PRINT PEEK(768-65536)", "7"},
      {"POKE 768,9:PRINT PEEK(131072+768)", "9"},
      {"POKE 2*384,1+2:PRINT PEEK(768)", "3"},
      {"POKE 65535,1", ""},
      // Errors of the form, and addresses that name no cell.
      {"POKE 1", "?POKE EXPECTS 2 PARAMETERS"},
      {"POKE 1,2,3", "?POKE EXPECTS 2 PARAMETERS"},
      {"POKE 768,\"A\"", "?POKE EXPECTS NUMBERS"},
      {"POKE ,1", "?POKE EXPECTS NUMBERS"},
      {"POKE 768,1/0", "?DIVIDE BY ZERO ERROR"},
      {"POKE 65536,0", "?ILLEGAL QUANTITY ERROR"},
      {"POKE -65536,0", "?ILLEGAL QUANTITY ERROR"},
      {"POKE 1E10,0", "?ILLEGAL QUANTITY ERROR"},
      {"PRINT PEEK(-65537)", "?ILLEGAL QUANTITY ERROR"},
      {"PRINT PEEK()", "?FUNCTION PEEK EXPECTS AT LEAST 1 PARAME|TER(S)."},
  };
  for (const auto& c : cases) EXPECT_EQ(Say(c.line), c.want) << c.line;
}

TEST_F(MachineAccessTest, PokeSpecialCells) {
  // A text cell keeps its attribute bits and takes the value's low 16 bits.
  const uint64_t attributes = ent->GetMemory(1024) & 0xFFFF0000;
  Type("POKE 1024,300");
  EXPECT_EQ(ent->GetMemory(1024), attributes | 300);
  EXPECT_EQ(Value("PEEK(1024)"), "300");
  Type("POKE 230,64");
  EXPECT_EQ(ent->GetCurrentPage(), "HGR2");
  Type("POKE 230,32");
  EXPECT_EQ(ent->GetCurrentPage(), "HGR1");
  Type("POKE 230,0");
  EXPECT_EQ(ent->GetCurrentPage(), "HGR1");
  Type("POKE 51,62");
  EXPECT_EQ(ent->GetPrompt(), ">");
}

TEST_F(MachineAccessTest, KeyboardCellsAndTheCursorColumn) {
  mm->KeyBufferAdd(0, 'K');
  EXPECT_EQ(Value("PEEK(-16384)"), std::to_string('K' | 0x80));
  Type("POKE -16368,0");
  EXPECT_EQ(Value("PEEK(-16384)"), std::to_string('K'));
  Type("PRINT \"ABC\";");
  EXPECT_EQ(Value("PEEK(1403)"), std::to_string(apple2helpers::GetCursorX(*ent)));
}

TEST_F(MachineAccessTest, FirstStringCellInAnIntegerDialect) {
  // Made the way a dialect's assignment makes it, so it is the slot's first string.
  auto [var, err] = types::NewVariableP(*ent->GetLocal(), "A$", types::VariableType::String, "HELLO", true);
  ASSERT_OK(err);
  ent->CreateVar("A$", *var);
  ASSERT_EQ(ent->GetFirstString(), "A$");
  EXPECT_EQ(Value("PEEK(2053)"), std::to_string(ent->GetMemory(2053) & 0xFFFF)) << "only a cell in Applesoft";
  dialect->SetTitle("INTEGER BASIC");
  EXPECT_EQ(Value("PEEK(2053)"), "72");
  Type("POKE 2053,65");
  EXPECT_EQ(Say("PRINT A$"), "A");
  EXPECT_EQ(Value("PEEK(2053)"), "65");
  dialect->SetTitle("Applesoft");
}

TEST_F(MachineAccessTest, EveryPeekPausesOnTheClock) {
  clock.slept = 0;
  ASSERT_EQ(Value("PEEK(768)+PEEK(769)"), "0");
  EXPECT_EQ(clock.slept, 2 * 1'250'000);
}

TEST_F(MachineAccessTest, CallRunsARoutineThatPrints) {
  Poke(0x300, kPrintA);
  EXPECT_EQ(Say("CALL 768"), "A");
  EXPECT_EQ(Say("CALL 768-65536"), "A");
  EXPECT_EQ(RunProgram({"10 CALL 768: CALL 768", "20 PRINT \"B\""}), "AAB");
  // & calls whatever the ampersand vector jumps to, whatever follows it.
  Poke(0x3F5, {0x4C, 0x00, 0x03});
  EXPECT_EQ(Say("& ANYTHING, 1"), "A");
  EXPECT_EQ(Say("&"), "A");
  // Firmware entry points are served natively.
  EXPECT_EQ(Say("PRINT \"JUNK\":CALL -936"), "");
  EXPECT_EQ(Say("CALL"), "?SYNTAX ERROR");
  EXPECT_EQ(Say("CALL \"X\""), "?SYNTAX ERROR");
  EXPECT_EQ(Say("CALL 65536"), "?ILLEGAL QUANTITY ERROR");
  EXPECT_EQ(Say("CALL -65536"), "?ILLEGAL QUANTITY ERROR");
}

// A routine saved with BSAVE and run back with BRUN prints through the firmware, at the prompt and in a program.
TEST_F(MachineAccessTest, BrunRunsASavedRoutineThatPrints) {
  TempHome folder;
  ent->SetWorkDir("/local/");
  Poke(0x300, kPrintA);
  Type("D$ = CHR$(4)");
  EXPECT_EQ(Say("PRINT D$;\"BSAVE PRINTA,A$300,L6\""), "");
  Poke(0x300, {0, 0, 0, 0, 0, 0});
  EXPECT_EQ(Say("PRINT D$;\"BRUN PRINTA,A$300\""), "A");
  EXPECT_EQ(ent->GetMemory(0x300), 0xA9u);
  // A local file keeps no address of its own: it loads at $4000.
  EXPECT_EQ(RunProgram({"10 PRINT CHR$(4);\"BRUN PRINTA\"", "20 PRINT \"B\""}), "AB");
  EXPECT_EQ(ent->GetMemory(0x4000), 0xA9u);
}

TEST_F(MachineAccessTest, CallSleepsUntilTheRoutinesTimeHasPassed) {
  Poke(0x300, {0x60});
  const int64_t until = clock.now + 5'000'000;
  ent->SetWaitUntil(interfaces::TimePoint(std::chrono::nanoseconds(until)));
  clock.slept = 0;
  StandardCommandCALL call;
  auto tokens = dialect->Tokenize(runestring::Cast("768"));
  EXPECT_FALSE(call.Execute(nullptr, *ent, *tokens, nullptr, {}).second);
  EXPECT_GE(clock.now, until);
  EXPECT_GE(clock.slept, 5'000'000);
}

TEST_F(MachineAccessTest, UsrPassesItsArgumentThroughTheFAC) {
  Poke(0x0A, {0x4C, 0x00, 0x03});
  Poke(0x300, {0x60});  // RTS
  EXPECT_EQ(Value("USR(5)"), "5");
  EXPECT_EQ(Value("USR(0)"), "0");
  EXPECT_EQ(Value("USR(-2.5)"), "-2.5");
  Poke(0x300, {0xE6, 0x9D, 0x60});  // INC $9D doubles the value
  EXPECT_EQ(Value("USR(3)"), "6");
  EXPECT_EQ(Value("USR(-0.75)"), "-1.5");
  EXPECT_EQ(Value("USR()"), "Function USR expects at least 1 parameter(s).");
}

TEST_F(MachineAccessTest, WaitPollsTheCellEachTurn) {
  Type("WAIT -16384,128");
  EXPECT_TRUE(Running()) << "no key yet";
  mm->KeyBufferAdd(0, 'K');
  Drive();
  EXPECT_FALSE(Running());

  const struct {
    uint64_t cell;
    const char* statement;
    bool ends;
  } cases[] = {
      {0, "WAIT 768,1", false},       {1, "WAIT 768,1", true},       {1, "WAIT 768,1,1", false},
      {0, "WAIT 768,1,1", true},      {1, "WAIT 768,3,1", false},    {3, "WAIT 768,3,1", true},
      {0x80, "WAIT 768,-128", true},
  };
  for (const auto& c : cases) {
    ent->SetMemory(768, c.cell);
    Type(c.statement);
    EXPECT_EQ(!Running(), c.ends) << c.statement << " over " << c.cell;
    ent->SetMemory(768, c.cell ^ 1);  // lets a waiting one go
    Drive();
    EXPECT_FALSE(Running()) << c.statement;
  }
  // In a program the statements after it run once the wait is over.
  ent->SetMemory(768, 0);
  ent->Clear();
  Type("10 WAIT 768,1: PRINT \"X\"");
  Home();
  ent->Run(false);
  Drive(50);
  EXPECT_TRUE(Running());
  ent->SetMemory(768, 1);
  Drive();
  EXPECT_EQ(ScreenText(), "X");

  const struct {
    const char* line;
    const char* want;
  } bad[] = {
      {"WAIT 768", "?WAIT EXPECTS 2 PARAMETERS"},
      {"WAIT 768,1,2,3", "?WAIT EXPECTS 2 PARAMETERS"},
      {"WAIT \"A\",1", "?WAIT EXPECTS NUMBERS"},
      {"WAIT 768,1,\"B\"", "?WAIT EXPECTS NUMBERS"},
      {"WAIT 70000,1", "?ILLEGAL QUANTITY ERROR"},
  };
  for (const auto& c : bad) EXPECT_EQ(Say(c.line), c.want) << c.line;
}

TEST_F(MachineAccessTest, HimemAndLomemMoveTheBounds) {
  Type("HIMEM: 16384");
  EXPECT_EQ(Word(115), 16384u);
  EXPECT_EQ(Word(111), 16384u);
  Type("LOMEM: 8192");
  EXPECT_EQ(Word(105), 8192u);
  EXPECT_EQ(Word(107), 8192u);
  EXPECT_EQ(Word(109), 8193u);
  Type("HIMEM: -16384");
  EXPECT_EQ(Word(115), 49152u);
  Type("A$ = \"HELLO\" + \"!\"");
  EXPECT_LT(Word(111), 49152u) << "a string below the top";

  const struct {
    const char* line;
    const char* want;
  } cases[] = {
      {"HIMEM: 49153", "?OUT OF MEMORY ERROR"},
      {"HIMEM: 8192", "?OUT OF MEMORY ERROR"},   // at LOMEM
      {"HIMEM: 4096", "?OUT OF MEMORY ERROR"},   // under the variables
      {"LOMEM: 2048", "?OUT OF MEMORY ERROR"},   // over the program
      {"LOMEM: 49152", "?OUT OF MEMORY ERROR"},  // at HIMEM
      {"HIMEM: 65536", "?ILLEGAL QUANTITY ERROR"},
      {"LOMEM: -70000", "?ILLEGAL QUANTITY ERROR"},
      {"HIMEM:", "?SYNTAX ERROR"},
      {"LOMEM: 1/0", "?DIVIDE BY ZERO ERROR"},
  };
  for (const auto& c : cases) EXPECT_EQ(Say(c.line), c.want) << c.line;
  EXPECT_EQ(Say("LOMEM: " + std::to_string(Word(111))), "?OUT OF MEMORY ERROR") << "the arrays into the strings";
  EXPECT_EQ(Word(115), 49152u) << "a refused bound changes nothing";
  EXPECT_EQ(Word(105), 8192u);
}

TEST_F(MachineAccessTest, HimemBelowTheEndOfALongProgramIsRefused) {
  std::vector<std::string> lines;
  for (int n = 1; n <= 200; ++n) lines.push_back(std::to_string(n * 10) + " PRINT \"A LONG LINE OF THE PROGRAM\"");
  for (const auto& l : lines) Type(l);
  const int64_t end = static_cast<int64_t>(ent->GetMemory(2049) & 0xFFFF);
  ASSERT_GT(end, 8192);
  EXPECT_EQ(Say("HIMEM: 8192"), "?OUT OF MEMORY ERROR");
  EXPECT_EQ(Say("LOMEM: 8192"), "?OUT OF MEMORY ERROR");
  EXPECT_EQ(Say("HIMEM: " + std::to_string(end + 100)), "");
}

// A lowered top stays through RUN, CLEAR, NEW and every stored line, and the lines must fit below it.
TEST_F(MachineAccessTest, HimemStaysThroughRunClearAndNewLines) {
  Type("HIMEM: 16384");
  Type("10 A$ = \"AB\" + \"C\"");
  EXPECT_EQ(Word(115), 16384u);
  Type("RUN");
  EXPECT_EQ(Word(115), 16384u);
  EXPECT_EQ(Word(111), 16384u - 3) << "the string right below the top";
  Type("CLEAR");
  EXPECT_EQ(Word(115), 16384u);
  EXPECT_EQ(Word(111), 16384u);
  Type("NEW");
  EXPECT_EQ(Word(115), 16384u);

  const std::string longLine = "20 REM " + std::string(200, 'X');
  Type("HIMEM: 2200");
  EXPECT_EQ(Say(longLine), "?OUT OF MEMORY");
  EXPECT_EQ(ent->GetCode().Size(), 0);
  EXPECT_EQ(Word(115), 2200u);
  Type("HIMEM: 2400");
  EXPECT_EQ(Say(longLine), "");
  EXPECT_EQ(ent->GetCode().Size(), 1);
  // A top the cells cannot hold, set behind HIMEM:'s back, is $9600 again.
  Type("POKE 115,0:POKE 116,0");
  Type("NEW");
  EXPECT_EQ(Word(115), 0x9600u);
}

TEST_F(MachineAccessTest, VariableWatch) {
  StandardCommandDSP dsp;
  auto run = [&](const std::string& args) {
    auto tokens = dialect->Tokenize(runestring::Cast(args));
    return dsp.Execute(nullptr, *ent, *tokens, nullptr, {}).second;
  };
  types::NameList& watched = dialect->GetWatchVars();
  EXPECT_OK(run("X Y"));
  EXPECT_OK(run("x"));
  EXPECT_EQ(ScreenText(), "DSP (X Y)DSP ()");
  EXPECT_TRUE(watched.ContainsKey("x"));
  EXPECT_TRUE(watched.ContainsKey("y"));
  EXPECT_EQ(run("Z, W").Text(), "SYNTAX ERROR");
  EXPECT_TRUE(watched.ContainsKey("z"));
  EXPECT_FALSE(watched.ContainsKey("w"));
  EXPECT_EQ(Say("NODSP"), "DSP OFF");
  EXPECT_TRUE(watched.Content.empty());
}

TEST_F(MachineAccessTest, ScreenAndMemoryFunctions) {
  for (int n = 0; n < 4; ++n) mm->IntSetPaddleValue(0, n, static_cast<uint64_t>(10 + n));
  apple2helpers::LOGRPlot40(*ent, 5, 10, 3);
  const struct {
    const char* expr;
    const char* want;
  } cases[] = {
      {"PDL(0)", "10"},         {"PDL(3)", "13"},
      {"PDL(4)", "10"},         {"PDL(5)", "11"},
      {"PDL(-1)", "ILLEGAL QUANTITY ERROR"},
      {"SCRN(5,10)", "3"},      {"SCRN(6,10)", "0"},
      {"SCRN(5)", "Function SCRN expects at least 2 parameter(s)."},
      {"POS(0)", "0"},
      {"LEN(SPC(255))", "255"}, {"SPC(0)", ""},
      {"SPC(-2)", "ILLEGAL QUANTITY ERROR"},
      {"SPC(1E9)", "ILLEGAL QUANTITY ERROR"},
      {"TAB(256)", "ILLEGAL QUANTITY ERROR"},
      {"TAB(-1)", "ILLEGAL QUANTITY ERROR"},
  };
  for (const auto& c : cases) EXPECT_EQ(Value(c.expr), c.want) << c.expr;
  EXPECT_EQ(Say("PRINT \"AB\";POS(0)"), "AB2");
  EXPECT_EQ(Say("PRINT TAB(0);TAB(1);\"X\""), "X");
}

TEST_F(MachineAccessTest, FreMeasuresAndCompacts) {
  Type("A$ = \"ONE\" + \"TWO\": A$ = \"THREE\" + \"FOUR\"");
  auto vm = ent->GetLocal();
  const int64_t before = vm->GetFree();
  EXPECT_EQ(Value("FRE(1)"), std::to_string(before));
  const int64_t after = std::stoll(Value("FRE(0)"));
  EXPECT_GE(after, before);
  EXPECT_EQ(vm->GetFree(), after);
}

// A string goes where a store that walks the descriptors afresh for every placing puts it, however the program
// changes them between placings: by POKE, by machine code, by a new variable that moves the arrays, by a collection.
TEST_F(MachineAccessTest, StringsGoWhereAWalkAtEveryPlacingPutsThem) {
  const std::vector<std::string> program = {
      // Records A, H, V, I, K, S$ (its descriptor at V + 37) and L from VARTAB; W$'s elements from ARRTAB + 7.
      "10 DIM W$(20) : A = 0 : H = 0 : V = PEEK(105) + 256 * PEEK(106)",
      "20 FOR I = 1 TO 250 : K = I - INT(I / 20) * 20",
      "30 W$(K) = LEFT$(\"ABCDEFGHIJ\", 1 + K / 2) + MID$(STR$(I), 2)",
      "40 S$ = RIGHT$(S$ + W$(K), 40) : L = L + LEN(S$) + ASC(W$(K) + \" \")",
      "50 IF I = 50 THEN POKE V + 37, 3",
      "60 A = PEEK(107) + 256 * PEEK(108) + 7",
      "70 IF I = 80 THEN POKE A + 13, PEEK(A + 28) : POKE A + 14, PEEK(A + 29)",
      // LDA #0 : STA the length of W$(7) : RTS
      "80 IF I = 110 THEN A = A + 21 : H = INT(A / 256) : POKE 768, 169 : POKE 769, 0 : POKE 770, 141",
      "90 IF I = 110 THEN POKE 771, A - H * 256 : POKE 772, H : POKE 773, 96 : CALL 768",
      "100 IF I = 140 THEN Z$ = \"MOVES THE ARRAYS\"",
      "110 IF I = 170 THEN F = FRE(0)",
      // H made a string: its value bytes read as a descriptor of 132 characters at $1000.
      "115 IF I = 200 THEN POKE V + 8, PEEK(V + 8) + 128",
      "120 NEXT I : PRINT L; \" \"; S$; \" \"; FRE(1)"};
  const auto run = [&](bool kept) {
    Boot();
    for (const auto& line : program) Type(line);
    ent->Run(false);
    auto store = std::dynamic_pointer_cast<types::VarManagerMSBIN>(ent->GetLocal());
    EXPECT_TRUE(store);
    if (store) store->UseCache = kept;
    Drive(100000);
    std::vector<uint64_t> words;
    for (const memory::WordCell& w : mm->BlockRead(memory::MemoryMap::MEMBASE(0), 0xC000))
      words.push_back(memory::Load(w));
    words[0x4E] = words[0x4F] = 0;  // the random bytes
    return std::pair{ScreenText(), words};
  };
  const auto [screen, memory] = run(true);
  const auto [plainScreen, plainMemory] = run(false);
  EXPECT_EQ(screen.find('?'), std::string::npos) << screen;
  EXPECT_EQ(screen, plainScreen);
  for (size_t a = 0; a < memory.size(); ++a)
    if (memory[a] != plainMemory[a])
      ADD_FAILURE() << "word $" << std::hex << a << ": " << memory[a] << " against " << plainMemory[a];
}

}  // namespace
}  // namespace kestrodyn::applesoft::testing
