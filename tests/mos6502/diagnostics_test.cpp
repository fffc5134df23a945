/*
 * The diagnostic output of the 65C02 core is compared character by character: disassembly,
 * register text, instruction and memory traces, the profile and the heat map. The core writes its
 * files under fixed names into the working directory, so each test runs in a temporary directory
 * of its own. Process-wide switches turn the outputs on; a test sets the one it needs, runs a few
 * instructions and reads the file back.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/console.h"
#include "fmt/kfmt.h"
#include "mos6502/core6502.h"
#include "mos6502/diagnostics.h"
#include "mos6502/test_machine.h"
#include "support/assert_ok.h"

namespace kestrodyn::mos6502 {
namespace {

class DiagnosticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name into this buffer, so it must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/kd_mos6502_XXXXXX";
    dir_ = mkdtemp(tmpl);
    char cwd[PATH_MAX];
    old_ = getcwd(cwd, sizeof cwd);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
  }
  void TearDown() override {
    // The switches are global, and one left on would make later tests write files.
    TRACE.store(false);
    TRACEMEM.store(false);
    PROFILE.store(false);
    HEATMAP.store(false);
    // The old directory must be current again before the temporary one is removed.
    EXPECT_EQ(chdir(old_.c_str()), 0);
    std::filesystem::remove_all(dir_);
  }
  static std::string Slurp(const std::string& name) {
    // Binary mode keeps the "\r\n" line ends that the tests compare. A file that cannot be opened
    // reads as an empty string.
    std::ifstream in(name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Runs a blocking run of code at addr that ends with its RTS.
  void RunBlocking(const std::vector<uint64_t>& code, int addr) {
    // With empty code the run uses what was poked at addr before.
    m.Poke(addr, code);
    cpu->PC = addr;
    cpu->InitialSP = 0x1FF;
    ConsoleCapture quiet;
    cpu->ExecTillHalted();
  }

  std::string dir_, old_;
  TestMachine& m = SharedMachine();
  // A, X and Y start as 0, 1 and 2, P as $34 and SP as $1FF, which gives the "00 01 02 01FF
  // ..RB.I.." at the start of the trace lines.
  std::unique_ptr<Core6502> cpu = NewCore65C02(&m, 0, 1, 2, 0, 0x34, 0x1FF);
};

TEST_F(DiagnosticsTest, Decode) {
  struct Case {
    int addr;
    std::vector<uint64_t> bytes;
    const char* text;
    int length;
  };
  const Case cases[] = {
      {0x0300, {0xA9, 0x01}, "0300- A9 01      LDA #$01\r\n", 2},
      {0x0300, {0x20, 0x00, 0xBF}, "0300- 20 00 BF   JSR $BF00\r\n", 3},
      {0x0300, {0xD0, 0xFE}, "0300- D0 FE      BNE $300\r\n", 2},
      {0xFFF0, {0xD0, 0x10}, "FFF0- D0 10      BNE $10002\r\n", 2},
      {0x0300, {0x24, 0x10}, "0300- 24 10      BIT $10\r\n", 2},
      {0x0300, {0x80, 0x02}, "0300- 80 02      bra $304\r\n", 2},
      {0x0300, {0x0F, 0x12, 0x05}, "0300- 0F 12 05   bbr0 $0512\r\n", 3},
      {0x0300, {0x0A}, "0300- 0A         ASL A\r\n", 1},
      {0x4000, {0x4B}, "4000- 4B         ???\r\n", 1},
  };
  for (const Case& c : cases) {
    m.Poke(c.addr, c.bytes);
    const auto [text, length] = cpu->Decode(c.addr);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(length, c.length) << c.text;
  }
  m.Poke(0x300, {0xA9, 0x01});
  cpu->A = 0;
  cpu->SP = 0x1FF;
  EXPECT_EQ(cpu->DecodeTrace(0x300).first, "00 01 02 01FF ..RB.I.. 0300:A9 01     LDA #$01");
  EXPECT_EQ(cpu->DecodeProfileCSV(0x300, 0).first, "LDA #$01");
}

TEST_F(DiagnosticsTest, FlagsAndRegisterText) {
  cpu->P = 0xFF;
  EXPECT_EQ(cpu->FlagString(), "NVRBDIZC");
  cpu->P = 0;
  EXPECT_EQ(cpu->FlagString(), "........");
  cpu->PC = 0xFA62;
  cpu->SP = 0x1FF;
  cpu->A = 0x0A;
  cpu->X = cpu->Y = 0;
  // $34 has bits 5, 4 and 2 set, shown as R, B and I. SP prints only its low byte.
  cpu->P = 0x34;
  EXPECT_EQ(cpu->ToString(), "* PC = $fa62, SP = $ff, this.A = $0a, X = $00, this.Y = $00, this.P = ..RB.I..");
}

TEST_F(DiagnosticsTest, TraceFilesPerBlockingRun) {
  TRACE.store(true);
  RunBlocking({0xEA, 0x60}, 0x300);
  RunBlocking({0x60}, 0x300);
  EXPECT_EQ(Slurp("trace_6502_0.txt"),
            "00 01 02 01FF ..RB.I.. 0300:EA        NOP\r\n"
            "00 01 02 01FF ..RB.I.. 0301:60        RTS\r\n");
  EXPECT_EQ(Slurp("trace_6502_1.txt"), "00 01 02 01FF ..RB.I.. 0300:60        RTS\r\n");
  // Each blocking run takes the next file number, so after files 0 and 1 the counter stands at 2.
  EXPECT_EQ(cpu->tracenum, 2);
}

TEST_F(DiagnosticsTest, MemoryWriteTrace) {
  TRACEMEM.store(true);
  cpu->X = 0x42;
  RunBlocking({0x8E, 0x34, 0x12, 0x48, 0x68, 0x60}, 0x300);  // STX $1234, PHA, PLA, RTS
  // The write trace goes to the numbered trace file even though TRACE itself is off.
  EXPECT_EQ(Slurp("trace_6502_0.txt"), "memwrite: Stored 0x42 -> 0x1234\n") << "pushes are not traced";
}

TEST_F(DiagnosticsTest, OwnTraceFile) {
  // A path that cannot be opened must return an error and leave the switch off.
  EXPECT_TRUE(cpu->StartTrace(dir_ + "/missing/trace.txt"));
  EXPECT_FALSE(TRACE.load());
  ASSERT_OK(cpu->StartTrace("own.txt"));
  EXPECT_TRUE(TRACE.load());
  m.Poke(0x300, {0xEA, 0x00});
  cpu->PC = 0x300;
  cpu->Halted = false;
  cpu->CheckWarp();
  // Silence is lifted only for this run, so that the trace also reaches the console, where lines
  // end in "\n" alone.
  kfmt::SILENT.store(false);
  ConsoleCapture capture;
  // The BRK ends the slice, yet its own line is still traced.
  EXPECT_EQ(cpu->ExecuteSliced(), FE_HALTED);
  kfmt::SILENT.store(true);
  cpu->StopTrace();
  EXPECT_FALSE(TRACE.load());
  EXPECT_EQ(Slurp("own.txt"),
            "00 01 02 01FF ..RB.I.. 0300:EA        NOP\r\n"
            "00 01 02 01FF ..RB.I.. 0301:00        BRK\r\n");
  EXPECT_EQ(capture.Output(),
            "00 01 02 01FF ..RB.I.. 0300:EA        NOP\n"
            "00 01 02 01FF ..RB.I.. 0301:00        BRK\n");
}

TEST_F(DiagnosticsTest, ProfileHoldsItsHeader) {
  PROFILE.store(true);
  RunBlocking({0x60}, 0x300);
  // An executed RTS adds no line; the file holds the header alone.
  EXPECT_EQ(Slurp("profile_6502_0.csv"), "INSTRUCTION,COUNT,CUMULATIVE_NS,AVERAGE_NS\r\n");
}

TEST_F(DiagnosticsTest, HeatMap) {
  RunBlocking({0x60}, 0x9600);
  EXPECT_TRUE(cpu->HeatMap.empty());
  EXPECT_FALSE(std::filesystem::exists("romheatmap.json")) << "nothing is written while the switch is off";

  HEATMAP.store(true);
  RunBlocking({0xEA, 0x60}, 0x300);
  // Code at $300 ran but is not recorded, so the map is written empty.
  EXPECT_EQ(Slurp("romheatmap.json"), "{}");
  struct stat st;
  ASSERT_EQ(stat("romheatmap.json", &st), 0);
  EXPECT_EQ(st.st_mode & 0700, 0700);

  m.Poke(0x95FF, {0xEA});
  m.Poke(0x9600, {0x1A9, 0x05, 0x60});  // LDA #5, RTS; the whole word is kept
  // The NOP at $95FF runs straight into $9600; only the cells from $9600 on appear in the map.
  RunBlocking({}, 0x95FF);
  m.Poke(0xFA62, {0x60});
  RunBlocking({}, 0xFA62);
  // Keys are hexadecimal addresses and values decimal words: $1A9 is 425 and $60 is 96. Operand
  // cells count too, and entries from the earlier run stay.
  EXPECT_EQ(Slurp("romheatmap.json"), "{\"9600\":425,\"9601\":5,\"9602\":96,\"fa62\":96}");
}

}  // namespace
}  // namespace kestrodyn::mos6502
