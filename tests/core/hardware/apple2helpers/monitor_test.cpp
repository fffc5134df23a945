// The machine-language monitor: byte entry and assembly, breakpoints, dumps, moves, runs, traces and leaving it.
#include "core/hardware/apple2helpers/monitor.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>

#include "core/hardware/apple2helpers/clipboard.h"
#include "core/hardware/apple2helpers/cpu.h"
#include "core/settings/settings.h"
#include "slot_host.h"

namespace kestrodyn::apple2helpers {
namespace {

namespace fs = std::filesystem;
using testing::HelperTest;

// Each test starts with the program counter at $300, so a command typed without an address, such
// as T, works from there. The destructor puts back the boot setting and the clipboard reader
// because neither belongs to the memory map that is built afresh for each test.
struct MonitorTest : HelperTest {
  MonitorTest() {
    TrashCPU(ent());
    cpu().PC = 0x300;
  }
  ~MonitorTest() override {
    settings::PBState[0] = false;
    SetClipboardReader(nullptr);
  }
  mos6502::Core6502& cpu() { return GetCPU(ent()); }
  // Runs the monitor from a breakpoint on the typed lines (CR after each); it must end by itself.
  std::unique_ptr<Monitor> Type(const std::u32string& keys) {
    // The keys go into Buffer before Break opens the monitor, so they are there when it reads its
    // first line. The text has to end in Q, Ctrl-C or a G that leaves; otherwise the monitor would
    // go on waiting for keys.
    auto m = NewMonitor(ent());
    m->Buffer = keys;
    m->Break();
    return m;
  }
  // The monitor panel's characters, row by row.
  std::string Screen() {
    // Cells are read FontW columns apart, one read per character. The low seven bits are kept, so
    // a cell holding 0xC1 comes out as 'A'. A cell that can't be read, or a code outside 32 to
    // 126, becomes a space and keeps the columns aligned.
    types::TextBuffer& t = *GETHUD(ent(), "MONI")->Control;
    std::string out;
    for (int y = 0; y < 48; y++) {
      std::string row;
      for (int x = 0; x < 80; x += t.FontW()) {
        auto r = t.RuneAt(x, y);
        const int c = r.Ok() ? (*r & 0x7F) : 32;
        row += c >= 32 && c < 127 ? static_cast<char>(c) : ' ';
      }
      // Blank rows (and the lower halves of tall characters) are left out.
      if (row.find_first_not_of(' ') != std::string::npos) out += row.substr(0, row.find_last_not_of(' ') + 1) + "\n";
    }
    return out;
  }
  // Memory cells are 64-bit words, so the mask leaves just the 6502 byte to compare.
  uint64_t Peek(int a) { return ent().Peek(a) & 0xFF; }
};

TEST_F(MonitorTest, ByteEntry) {
  // $77 is a marker: it would be overwritten if the second space counted as a byte of its own.
  ent().Poke(0x302, {0x77});
  Type(U"300:A9  01\rQ\r");
  EXPECT_EQ(Peek(0x300), 0xA9u);
  EXPECT_EQ(Peek(0x301), 0x01u);
  EXPECT_EQ(Peek(0x302), 0x77u) << "two spaces separate bytes; nothing more is stored";
  Type(U"300:A9 01 60 ZZ\rQ\r");
  EXPECT_EQ(Peek(0x302), 0x60u);
  EXPECT_EQ(Peek(0x303), 0x00u) << "text after the last byte is ignored";
}

TEST_F(MonitorTest, AssemblyOverTheEntryByte) {
  // "AD" and "BE" are also valid hex bytes, so the entry pattern takes them before the assembler
  // sees the line. ADC is then assembled at $300, over its entry byte. The second line names no
  // address and goes on at $302: BE is stored there and the branch lands at $303. Its offset
  // counts from $305, the address after the branch, so $310 - $305 gives $0B.
  Type(U"300:ADC #$01\r:BEQ $310\rQ\r");
  EXPECT_EQ(Peek(0x300), 0x69u);
  EXPECT_EQ(Peek(0x301), 0x01u);
  EXPECT_EQ(Peek(0x302), 0xBEu) << "the entry pattern stores the first two letters first";
  EXPECT_EQ(Peek(0x303), 0xF0u);
  EXPECT_EQ(Peek(0x304), 0x0Bu);
  EXPECT_NE(Screen().find("0300: 69 01"), std::string::npos) << Screen();
}

TEST_F(MonitorTest, BreakpointsToggle) {
  Type(U"300I\r300I\r310W\r320R\rQ\r");
  const std::string s = Screen();
  EXPECT_NE(s.find("Breakpoint set at $0300."), std::string::npos) << s;
  EXPECT_NE(s.find("Breakpoint removed at $0300."), std::string::npos) << s;
  EXPECT_NE(s.find("WRITE Breakpoint set at $0310."), std::string::npos) << s;
  EXPECT_NE(s.find("READ Breakpoint set at $0320."), std::string::npos) << s;
  EXPECT_FALSE(cpu().ExecBreakpoint.Contains(0x300)) << "the second toggle removes it";
  EXPECT_TRUE(cpu().StorBreakpoint.Contains(0x310));
  EXPECT_TRUE(cpu().ReadBreakpoint.Contains(0x320));
}

TEST_F(MonitorTest, DumpRows) {
  // The sixteen bytes $A0 to $AF differ from each other, so a wrong row split or a shifted column
  // would show. A row holds eight bytes, hence the second one at $0308.
  for (int i = 0; i < 16; i++) ent().Poke(0x300 + i, {static_cast<uint64_t>(0xA0 + i)});
  Type(U"300.30F\rQ\r");
  std::string s = Screen();
  EXPECT_NE(s.find("0300- A0 A1 A2 A3 A4 A5 A6 A7\n0308- A8 A9 AA AB AC AD AE AF\n"), std::string::npos) << s;
  // An end one below the start still prints the start byte, so 301.300 gives one value. With
  // 30F.300 the end is fifteen below and no row appears.
  Type(U"301.300\r30F.300\rQ\r");
  s = Screen();
  EXPECT_NE(s.find("0301- A1\n"), std::string::npos) << s;
  EXPECT_EQ(s.find("030F-"), std::string::npos) << "an end further below shows nothing";
}

TEST_F(MonitorTest, MoveAndVerify) {
  for (int i = 0; i < 16; i++) ent().Poke(0x300 + i, {static_cast<uint64_t>(i + 1)});
  // V compares what M has just copied, so it must follow it to report OK. In the last move the end
  // FFFFFFFFF reduces to $FFFF, the same as the start, and $FFFF - $FFFF + 1 makes one byte.
  Type(U"6000<300.30FM\r6000<300.30FV\r6000<30F.300M\r0<FFFF.FFFFFFFFFM\rQ\r");
  for (int i = 0; i < 16; i++) EXPECT_EQ(Peek(0x6000 + i), static_cast<uint64_t>(i + 1));
  const std::string s = Screen();
  EXPECT_NE(s.find("Moved 16 bytes from $0300 to $6000."), std::string::npos) << s;
  EXPECT_NE(s.find("OK."), std::string::npos) << s;
  EXPECT_EQ(s.find("Moved -"), std::string::npos) << "a move whose end is below its start does nothing";
  EXPECT_NE(s.find("Moved 1 bytes from $ffff to $0000."), std::string::npos) << "huge numbers reduce to 16 bits";
}

TEST_F(MonitorTest, GoRunsNativeEntriesAndLeavesForCode) {
  auto m = NewMonitor(ent());
  // Neither line is a Q: the G to $300 is what ends the session. FC58G comes first and returns to
  // the monitor, which then reads the next line.
  m->Buffer = U"FC58G\r300G\r";
  EXPECT_TRUE(m->Invoke(mos6502::FE_USERINTERRUPT)) << "the processor runs on";
  EXPECT_EQ(cpu().PC, 0x300);
  EXPECT_FALSE(cpu().Halted);
  EXPECT_EQ(TextSelect(0), "TEXT") << "the panel is off again";
  EXPECT_EQ(Screen().find("User Interrupt"), std::string::npos) << "FC58 (home) ran natively and cleared it";
  // No home call this time, so the message printed on entry is still there to be found.
  m->Buffer = U"300G\r";
  EXPECT_TRUE(m->Invoke(mos6502::FE_SLEEP));
  EXPECT_NE(Screen().find("Sleep triggered at $0300."), std::string::npos) << Screen();
}

TEST_F(MonitorTest, CtrlCLeavesLikeQ) {
  // Ctrl-C needs no CR after it; the session ends on the key itself.
  auto m = Type(U"\x03");
  EXPECT_EQ(TextSelect(0), "TEXT");
  // Pure boot keeps the screen as the machine set it.
  settings::PBState[0] = true;
  ent().SetMemory(0xC050, 0);  // graphics on
  const uint64_t before = mm->IntGetActiveState(0);
  Type(U"Q\r");
  EXPECT_EQ(mm->IntGetActiveState(0), before);
}

TEST_F(MonitorTest, BreakpointInACallOpensTheMonitor) {
  // Two NOPs and an RTS. The first NOP runs, and the breakpoint on the second opens the monitor in
  // the middle of the call.
  ent().Poke(0x300, {0xEA, 0xEA, 0x60});
  cpu().ExecBreakpoint.Set(0x301, true);
  // A key buffer holds one key: each is typed once the monitor waits for it.
  std::deque<char> keys;
  for (char c : std::string("300.302\r\x03")) keys.push_back(c);
  // A key goes in only while the monitor's panel is selected and the buffer is empty. Without the
  // first check keys could be typed before the monitor opens, and without the second one key could
  // displace another.
  clock.onSleep = [&] {
    if (TextSelect(0) != "MONI" || mm->KeyBufferSize(0) != 0 || keys.empty()) return;
    mm->KeyBufferAdd(0, static_cast<uint64_t>(keys.front()));
    keys.pop_front();
  };
  // Ctrl-C is the last key, so the call ends from within the monitor and reports false instead of
  // reaching its RTS.
  EXPECT_FALSE(DoCall(0x300, ent(), true));
  const std::string s = Screen();
  EXPECT_NE(s.find("Breakpoint reached at $0301."), std::string::npos) << s;
  EXPECT_NE(s.find("0300- EA EA 60"), std::string::npos) << s;
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(TextSelect(0), "TEXT");
}

TEST_F(MonitorTest, ManualCommandIsTakenAsTyped) {
  auto m = NewMonitor(ent());
  // The Q line ends the session that Manual starts once the given command is dealt with.
  m->Buffer = U"Q\r";
  // The lower-case i is not raised to I, so no breakpoint is toggled at $300.
  m->Manual("300i");
  EXPECT_FALSE(cpu().ExecBreakpoint.Contains(0x300));
  EXPECT_NE(Screen().find("Monitor started."), std::string::npos);
}

TEST_F(MonitorTest, PasteFillsTheBufferCapped) {
  // The pasted text has 200007 characters, meant to exceed kMaxPaste. Reading the first line takes
  // "300:EA" and its CR, seven characters, which leaves kMaxPaste - 7 in the buffer.
  SetClipboardReader([] { return Result<std::string>("300:EA\r" + std::string(200000, 'X')); });
  auto m = NewMonitor(ent());
  m->Buffer = U"\U0000E00A";
  EXPECT_EQ(m->GetCRTLine("*"), "300:EA");
  EXPECT_EQ(m->Buffer.size(), Monitor::kMaxPaste - 7);
}

// Traces are written under a relative name, so the process moves into a directory of its own,
// named by process id to keep parallel runs apart. The destructor must leave that directory before
// removing it.
struct TraceTest : MonitorTest {
  TraceTest() {
    dir = fs::path(::testing::TempDir()) / ("montrace_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    old = fs::current_path();
    fs::current_path(dir);
  }
  ~TraceTest() override {
    fs::current_path(old);
    fs::remove_all(dir);
    ent().onRealPut = nullptr;
  }
  // Returns 0 for a file that can't be opened, so a trace that was never written fails a line
  // count instead of stopping the test.
  static int Lines(const fs::path& p) {
    std::ifstream in(p);
    int n = 0;
    for (std::string l; std::getline(in, l);) n++;
    return n;
  }
  fs::path dir, old;
};

TEST_F(TraceTest, TraceToBRK) {
  // LDA #$01, NOP and BRK: three instructions and three lines, so the BRK that ends the trace is
  // written too.
  ent().Poke(0x300, {0xA9, 0x01, 0xEA, 0x00});
  Type(U"T\rQ\r");
  EXPECT_EQ(Lines(dir / "trace_6502_1_0300.txt"), 3);
  const std::string s = Screen();
  EXPECT_NE(s.find("Trace started to file trace_6502_1_0300.txt"), std::string::npos) << s;
}

TEST_F(TraceTest, EndlessTraceStopsOnCtrlC) {
  // JMP $0300 jumps to itself and never reaches a BRK, so only the key can end this trace.
  ent().Poke(0x300, {0x4C, 0x00, 0x03});
  // Ctrl-C waits in the key buffer once the line is read.
  ent().onRealPut = [&](char32_t c) {
    if (c == 'T') mm->KeyBufferAdd(0, 3);
  };
  Type(U"T\rQ\r");
  EXPECT_NE(Screen().find("Trace stopped (Ctrl-C)"), std::string::npos) << Screen();
  // The key was waiting from the start, yet 1024 lines are written before the trace stops on it.
  EXPECT_EQ(Lines(dir / "trace_6502_1_0300.txt"), 1024);
}

TEST_F(TraceTest, UncreatableFileIsReported) {
  // The current directory is deleted while the process is still in it, so creating the trace file
  // there has to fail.
  fs::create_directories(dir / "gone");
  fs::current_path(dir / "gone");
  fs::remove(dir / "gone");
  ent().Poke(0x300, {0x4C, 0x00, 0x03});
  Type(U"T\rQ\r");
  // Back to a directory that exists before anything else uses the current path.
  fs::current_path(dir);
  EXPECT_NE(Screen().find("could not be created"), std::string::npos) << Screen();
}

}  // namespace
}  // namespace kestrodyn::apple2helpers
