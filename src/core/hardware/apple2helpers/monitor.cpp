// The monitor's entries, its command loop, the trace and its line reader.
#include "core/hardware/apple2helpers/monitor.h"

#include <cstdio>
#include <regex>
#include <vector>

#include "base/clock.h"
#include "base/str_printf.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/hardware/apple2helpers/clipboard.h"
#include "core/hardware/apple2helpers/cpu.h"
#include "core/hardware/apple2helpers/internal.h"
#include "core/hardware/apple2helpers/osd.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"
#include "core/interfaces/producable.h"
#include "core/memory/memory_map.h"
#include "core/settings/settings.h"
#include "fmt/kfmt.h"
#include "mos6502/asm/asm6502.h"
#include "mos6502/core6502.h"
#include "utils/utf8.h"

namespace kestrodyn::apple2helpers {

namespace {

// Runs a monitor session on a slot's 6502. An entry point opens the monitor screen and says why,
// then run() prints the registers, takes a line and gives it to Execute until that returns false
// or the slot is interrupted or restarted. Execute tries the line against a fixed set of patterns,
// and a current address carries over from one command to the next. Memory is reached through Peek
// and Poke, which cut addresses to 16 bits and values to 8. GetCRTLine collects a line from pasted
// text or the key buffer.
struct Patterns {
  // In the one-letter commands the address may be left out, which leaves group 1 unmatched. None
  // of these letters is a hexadecimal digit, so "300L" splits in only one way.
  std::regex reBreak{"^([A-Fa-f0-9]+)?I$"};
  std::regex reBreakR{"^([A-Fa-f0-9]+)?R$"};
  std::regex reBreakW{"^([A-Fa-f0-9]+)?W$"};
  std::regex reTrace{"^([A-Fa-f0-9]+)?T$"};
  std::regex reStep{"^([A-Fa-f0-9]+)?S$"};
  std::regex reExec{"^([A-Fa-f0-9]+)?G$"};
  std::regex reDisass{"^([A-Fa-f0-9]+)?L$"};
  std::regex reDisplay{"^([A-Fa-f0-9]+)([.]([A-Fa-f0-9]+))?$"};
  std::regex reEntry{"^([A-Fa-f0-9]+)?:(([ ]*[A-Fa-f0-9]{2}){1,16})(.+)?$"};
  std::regex reEntryASM{"^([A-Fa-f0-9]+)?:(([ ]*[A-Za-z]{3})([ \t]*.*))$"};
  // The destination comes first: "2000<300.30FM" copies $0300 to $030F, both included, to $2000.
  std::regex reMove{"^([A-Fa-f0-9]+)[<]([A-Fa-f0-9]+)[.]([A-Fa-f0-9]+)M$"};
  std::regex reVerify{"^([A-Fa-f0-9]+)[<]([A-Fa-f0-9]+)[.]([A-Fa-f0-9]+)V$"};
};

const Patterns& Pat() {
  // Compiling the expressions is costly, so it happens once per process; the constructor calls
  // this to have it done before the first command.
  static const Patterns p;
  return p;
}

// Hexadecimal digits, held at 0xFFFFFFFF so a long run of digits cannot overflow.
int64_t Hex(const std::string& s) {
  int64_t v = 0;
  for (char c : s) {
    // Expects only hexadecimal digits, which the patterns ensure. Setting bit 0x20 lower-cases a
    // letter, so "1F" gives 1, then 1 * 16 + 15 = 31.
    const int d = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
    v = std::min<int64_t>(v * 16 + d, 0xFFFFFFFF);
  }
  return v;
}

int64_t A16(int64_t v) { return v & 0xFFFF; }

const char* ReasonName(mos6502::FEResponse r) {
  switch (r) {
    case mos6502::FE_HALTED: return "Halt";
    case mos6502::FE_BREAKPOINT: return "Breakpoint";
    case mos6502::FE_MEMORYPROTECT: return "Memory Breakpoint";
    case mos6502::FE_BREAKINTERRUPT: return "Break Interrupt";
    case mos6502::FE_ILLEGALOPCODE: return "Illegal Opcode";
    case mos6502::FE_MEMORYVIOLATION: return "Memory Violation";
    case mos6502::FE_USERINTERRUPT: return "User Interrupt";
    case mos6502::FE_SLEEP: return "Sleep";
    default: return "Unknown Event";
  }
}

}  // namespace

std::unique_ptr<Monitor> NewMonitor(interfaces::Interpretable& ent) { return std::make_unique<Monitor>(ent); }

// Holds references to the interpreter and its processor, so both must outlive the monitor.
Monitor::Monitor(interfaces::Interpretable& ent) : Int(ent), CPU(GetCPU(ent)) {
  (void)Pat();
  InstallROMCallout(CPU);
}

// Defined here because the header only declares Asm6502, and destroying the unique_ptr needs the
// complete type.
Monitor::~Monitor() = default;

int Monitor::Slot() { return detail::SlotIndex(Int.GetMemIndex()); }
bool Monitor::PureBoot() { return settings::PBState[Slot()]; }
void Monitor::Print(const std::string& s) { PutStr(Int, s); }
uint64_t Monitor::Peek(int64_t addr) { return Int.GetMemory(A16(addr)) & 0xFF; }
void Monitor::Poke(int64_t addr, uint64_t v) { Int.SetMemory(A16(addr), v & 0xFF); }

void Monitor::Enter(const std::string& message) {
  ScreenOn(1);
  Print(message);
  run();
  MonitorPanel(Int, false);
  if (!PureBoot()) TEXT40(Int);
}

bool Monitor::Invoke(mos6502::FEResponse reason) {
  Enter(StrPrintf("%s triggered at $%.4X.\r\n", ReasonName(reason), static_cast<unsigned>(A16(CPU.PC))));
  // Read after the session, since commands change it: G, for one, clears Halted before it leaves
  // the loop.
  return !CPU.Halted;
}
void Monitor::Break() { Enter(StrPrintf("%s reached at $%.4X.\r\n", "Breakpoint", static_cast<unsigned>(A16(CPU.PC)))); }
void Monitor::BreakMemory() {
  Enter(StrPrintf("%s reached at $%.4X.\r\n", "Memory breakpoint", static_cast<unsigned>(A16(CPU.PC))));
}
void Monitor::BreakInterrupt() {
  Enter(StrPrintf("%s reached at $%.4X.\r\n", "BRK", static_cast<unsigned>(A16(CPU.PC))));
}
void Monitor::IllegalOpcode() {
  Enter(StrPrintf("Illegal opcode ($%.2X) reached at $%.4X.\r\n", static_cast<unsigned>(Peek(CPU.PC)),
                  static_cast<unsigned>(A16(CPU.PC))));
}
void Monitor::MemoryProtect() {
  Enter(StrPrintf("Memory violation occurred at $%.4X.\r\n", static_cast<unsigned>(A16(CPU.PC))));
}
void Monitor::Manual(const std::string& cmd) {
  ScreenOn(1);
  GetClock().Sleep(std::chrono::seconds(1));
  Print("Monitor started.\r\n");
  GetClock().Sleep(std::chrono::seconds(1));
  // run() takes this as its first line. It does not get the upper-casing that typed lines do, so
  // command letters must be given as capitals.
  command = cmd;
  run();
  MonitorPanel(Int, false);
  if (!PureBoot()) TEXT40(Int);
}

void Monitor::ScreenOn(int wide) {
  MonitorPanel(Int, true);
  SetFGColor(Int, 15);
  SetBGColor(Int, 2);
  // With 0 the text mode is left as it is, which is how the screen comes back after a single step.
  if (wide > 0) TEXT80(Int);
}

void Monitor::ScreenOff() {
  MonitorPanel(Int, false);
  if (PureBoot()) return;
  // On the Apple II these soft switches select text, lo-res, page 1 and mixed mode; the access
  // does the switching, not the value written.
  for (int sw : {0xC051, 0xC056, 0xC054, 0xC053}) Int.SetMemory(sw, 0);
  Print("Test message\r\n");
}

void Monitor::run() {
  memory::MemoryMap& mm = Int.GetMemoryMap();
  // A first command without an address works from where the processor stopped.
  int64_t addr = A16(CPU.PC);
  int traces = 0;
  for (;;) {
    Print(StrPrintf("  A=$%.2x X=$%.2x Y=$%.2x PC=$%.4x P=$%.2x (%s)\r\n", static_cast<unsigned>(CPU.A & 0xFF),
                    static_cast<unsigned>(CPU.X & 0xFF), static_cast<unsigned>(CPU.Y & 0xFF),
                    static_cast<unsigned>(A16(CPU.PC)), static_cast<unsigned>(CPU.P & 0xFF),
                    CPU.FlagString().c_str()));
    std::string line;
    if (!command.empty()) {
      Print("\r\n*" + command + "\r\n");
      line = std::move(command);
      // A moved-from string has no guaranteed content; clearing it makes sure the command runs
      // only once.
      command.clear();
    } else {
      line = GetCRTLine("\r\n*");
      for (char& c : line)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
    // Tested before Execute because a restart makes GetCRTLine return a half-typed line, which
    // must not be run.
    if (mm.IntGetSlotInterrupt(Slot()) || mm.IntGetSlotRestart(Slot())) return;
    if (!Execute(line, addr, traces)) return;
  }
}

// Only Q and a G that sets the processor going return false. A line that matches no pattern prints
// nothing and keeps the loop running.
bool Monitor::Execute(const std::string& line, int64_t& addr, int& traces) {
  const Patterns& p = Pat();
  std::smatch m;
  const auto addrOr = [&](const std::ssub_match& g) { return g.matched ? A16(Hex(g.str())) : addr; };

  if (line == "Q") {
    if (!PureBoot()) {
      ScreenOff();
      MODE40(Int);
      TEXT40(Int);
    }
    if (auto dia = Int.GetDialect()) dia->InitVDU(Int, true);
    kfmt::Println("EXIT HERE");
    Int.Halt6502(0);
    return false;
  }

  if (std::regex_match(line, m, p.reEntry)) {
    // An address of $20000 or more is ignored and the bytes go to the current address; a smaller
    // one is cut to 16 bits, so 10300 means $0300.
    if (m[1].matched && Hex(m[1].str()) < 0x20000) addr = A16(Hex(m[1].str()));
    const std::string bytes = m[2].str();
    for (size_t i = 0; i < bytes.size();) {
      if (bytes[i] == ' ') {
        i++;
        continue;
      }
      // The pattern takes digits in pairs, so two are present here. After "300:A9 00" the address
      // is $0302, and a following ":60" goes on from there.
      Poke(addr, static_cast<uint64_t>(Hex(bytes.substr(i, 2))));
      addr = A16(addr + 1);
      i += 2;
    }
  }
  const bool asmLine = std::regex_match(line, m, p.reEntryASM);
  if (asmLine) {
    if (m[1].matched && Hex(m[1].str()) < 0x20000) addr = A16(Hex(m[1].str()));
    if (!Asm) Asm = std::make_unique<kasm::Asm6502>(CPU);
    // The assembler is kept from line to line, so its pass count goes back to zero for each.
    Asm->PassCount = 0;
    // Indented, so the mnemonic is not read as a label.
    const std::string text = " " + m[2].str();
    kasm::PassResult r = Asm->Assemble({text}, addr);
    if (r.err) {
      Beep(Int);
      Print(r.err.Text());
    } else {
      Print(StrPrintf("%.4X:", static_cast<unsigned>(addr)));
      for (const auto& [start, code] : r.blocks)
        for (uint8_t b : code) {
          Print(StrPrintf(" %.2X", b));
          Poke(addr, b);
          addr = A16(addr + 1);
        }
      Print("\r\n");
    }
    Print(StrPrintf("%.4X:\r\n", static_cast<unsigned>(addr)));
    return true;
  }

  // The same command sets and removes: "300I" sets a breakpoint at $0300 and a second "300I" takes
  // it away. A typed address also becomes the current one.
  const auto toggle = [&](mos6502::AddressSet& set, const char* kind) {
    const int64_t at = addrOr(m[1]);
    if (m[1].matched) addr = at;
    const bool had = set.Contains(at);
    set.Set(at, !had);
    Print(StrPrintf("%s %s at $%.4X.\r\n", kind, had ? "removed" : "set", static_cast<unsigned>(at)));
  };
  if (std::regex_match(line, m, p.reBreak)) toggle(CPU.ExecBreakpoint, "Breakpoint");
  if (std::regex_match(line, m, p.reBreakW)) toggle(CPU.StorBreakpoint, "WRITE Breakpoint");
  if (std::regex_match(line, m, p.reBreakR)) toggle(CPU.ReadBreakpoint, "READ Breakpoint");

  if (std::regex_match(line, m, p.reVerify)) {
    const int64_t dest = A16(Hex(m[1].str())), start = A16(Hex(m[2].str())), end = A16(Hex(m[3].str()));
    bool ok = true;
    // Both ends are compared, so 300.30F covers 16 bytes. An end below the start compares nothing
    // and reports OK. At the first difference the current address moves to the differing
    // destination byte.
    for (int64_t i = 0; i <= end - start; i++)
      if (Peek(dest + i) != Peek(start + i)) {
        addr = A16(dest + i);
        Print(StrPrintf("Verify failed at $%.4x\r\n", static_cast<unsigned>(addr)));
        ok = false;
        break;
      }
    if (ok) Print("OK.");
  }

  if (line == "ST") {
    Print("SoftSwitches (Memory):\r\n" + Int.GetStatusText() + "\r\n");
    Print("SoftSwitches (Video):\r\n" + Int.GetVideoStatusText() + "\r\n");
  }

  if (std::regex_match(line, m, p.reMove)) {
    const int64_t dest = A16(Hex(m[1].str())), start = A16(Hex(m[2].str())), end = A16(Hex(m[3].str()));
    // An end below the start moves nothing.
    if (end >= start) {
      // The whole source is read before anything is written, so overlapping ranges survive. With
      // 1, 2, 3 at $0300, "301<300.302M" leaves 1, 1, 2, 3; copying byte by byte would leave 1, 1,
      // 1, 1.
      std::vector<uint64_t> data;
      data.reserve(static_cast<size_t>(end - start + 1));
      for (int64_t a = start; a <= end; a++) data.push_back(Peek(a));
      for (size_t i = 0; i < data.size(); i++) Poke(dest + static_cast<int64_t>(i), data[i]);
      Print(StrPrintf("Moved %d bytes from $%.4x to $%.4x.\r\n", static_cast<int>(data.size()),
                      static_cast<unsigned>(start), static_cast<unsigned>(dest)));
    }
  }

  if (std::regex_match(line, m, p.reExec)) {
    const int64_t target = m[1].matched ? A16(Hex(m[1].str())) : A16(CPU.PC);
    // When DoCall returns true the prompt comes back and PC is not set here. Otherwise PC is set,
    // the halt is cleared and the loop ends, so that the caller can let the processor run.
    if (!PureBoot() && DoCall(target, Int, false)) return true;
    CPU.PC = target;
    CPU.Halted = false;
    ScreenOff();
    return false;
  }

  if (std::regex_match(line, m, p.reStep)) {
    Print(CPU.Decode(addrOr(m[1])).first);
    CPU.Halted = false;
    // The monitor panel is closed while the instruction runs and opened again afterwards.
    ScreenOff();
    (void)CPU.FetchExecute();
    ScreenOn(0);
    Print(StrPrintf("  A=%.2x X=%.2x Y=%.2x PC=%.4x P=%.2x\r\n", static_cast<unsigned>(CPU.A & 0xFF),
                    static_cast<unsigned>(CPU.X & 0xFF), static_cast<unsigned>(CPU.Y & 0xFF),
                    static_cast<unsigned>(A16(CPU.PC)), static_cast<unsigned>(CPU.P & 0xFF)));
    // Commands without an address now follow the processor to its next instruction.
    addr = A16(CPU.PC);
  }

  if (std::regex_match(line, m, p.reTrace)) Trace(addr, traces, m[1].matched, m[1].matched ? Hex(m[1].str()) : 0);

  if (std::regex_match(line, m, p.reDisass)) {
    int64_t at = addrOr(m[1]);
    for (int i = 0; i < 20; i++) {
      auto [text, length] = CPU.Decode(at);
      Print(text);
      // A step of at least one byte keeps the listing moving if Decode reports no length. The
      // current address ends past the twentieth instruction, so a bare L continues the listing.
      addr = at = A16(at + std::max(length, 1));
    }
  }

  if (std::regex_match(line, m, p.reDisplay)) {
    const int64_t start = A16(Hex(m[1].str()));
    int64_t end = m[3].matched ? A16(Hex(m[3].str())) : start;
    // An end just below the start still shows one byte: "300.2FF" prints the same as "300". An end
    // lower than that prints no bytes.
    if (end == start - 1) end = start;
    for (int64_t a = start, n = 0; a <= end; a++, n++) {
      // Rows hold eight bytes counted from the start, not from a multiple of eight: 305.30F gives
      // rows at $0305 and $030D.
      if (n % 8 == 0) Print(StrPrintf("%s%.4X-", n ? "\r\n" : "", static_cast<unsigned>(a)));
      Print(StrPrintf(" %.2X", static_cast<unsigned>(Peek(a))));
    }
    Print("\r\n");
  }
  return true;
}

void Monitor::Trace(int64_t& addr, int& traces, bool given, int64_t at) {
  // The typed address is a breakpoint, not the starting point: the trace begins at PC. The
  // breakpoint stays set after the trace.
  if (given) CPU.ExecBreakpoint.Set(A16(at), true);
  CPU.Halted = false;
  traces++;
  // The count starts again with each session and the file is opened for overwriting, so a first
  // trace from $0300 replaces any earlier trace_6502_1_0300.txt in the working directory.
  const std::string name = StrPrintf("trace_6502_%d_%.4x.txt", traces, static_cast<unsigned>(A16(CPU.PC)));
  Print("Trace started to file " + name + "\r\n");
  std::FILE* f = std::fopen(name.c_str(), "wb");
  if (!f) {
    Print("Trace file " + name + " could not be created.\r\n");
    addr = A16(CPU.PC);
    return;
  }
  memory::MemoryMap& mm = Int.GetMemoryMap();
  const int slot = Slot();
  int64_t bytes = 0;
  for (int64_t n = 0; !CPU.Halted; n++) {
    // Ctrl-C, a restart and the caps end a trace that would otherwise run for ever.
    if ((n & 1023) == 0 && n > 0) {
      // Polled once in 1024 instructions to keep the loop quick. The value 0x83 at $C000 is
      // Ctrl-C, code 3, with the keyboard's strobe bit set.
      std::string why;
      if (mm.KeyBufferHasBreak(slot) || (Int.GetMemory(0xC000) & 0xFF) == 0x83)
        why = "Ctrl-C";
      else if (mm.IntGetSlotRestart(slot))
        why = "restart";
      if (!why.empty()) {
        mm.KeyBufferEmpty(slot);
        Print(StrPrintf("Trace stopped (%s) at $%.4X.\r\n", why.c_str(), static_cast<unsigned>(A16(CPU.PC))));
        break;
      }
    }
    // Tested before a line is written, so the file can pass the byte limit by at most one line.
    if (n >= kTraceMaxInstructions || bytes >= kTraceMaxBytes) {
      Print(StrPrintf("Trace stopped (limit) at $%.4X.\r\n", static_cast<unsigned>(A16(CPU.PC))));
      break;
    }
    // Decoded before it runs, because running it moves PC. The instruction whose result ends the
    // trace is therefore in the file too.
    const std::string l = CPU.DecodeTrace(CPU.PC).first + "\r\n";
    if (std::fwrite(l.data(), 1, l.size(), f) != l.size()) {
      Print("Trace file " + name + " could not be written.\r\n");
      break;
    }
    bytes += static_cast<int64_t>(l.size());
    const mos6502::FEResponse r = CPU.FetchExecute();
    if (r == mos6502::FE_OK) continue;
    if (r == mos6502::FE_BREAKPOINT)
      Print(StrPrintf("%s reached at $%.4X.\r\n", "Breakpoint", static_cast<unsigned>(A16(CPU.PC))));
    else if (r == mos6502::FE_BREAKINTERRUPT)
      Print(StrPrintf("%s reached at $%.4X.\r\n", "BRK", static_cast<unsigned>(A16(CPU.PC))));
    else if (r == mos6502::FE_ILLEGALOPCODE)
      Print(StrPrintf("Illegal opcode ($%.2X) reached at $%.4X.\r\n", static_cast<unsigned>(Peek(CPU.PC)),
                      static_cast<unsigned>(A16(CPU.PC))));
    // Any result other than FE_OK ends the trace, also the ones that print no message.
    break;
  }
  // Buffered output may reach the disk only now, so a full disk can show up first as a failed
  // close.
  if (std::fclose(f) != 0) Print("Trace file " + name + " could not be written.\r\n");
  addr = A16(CPU.PC);
}

std::string Monitor::GetCRTLine(const std::string& prompt) {
  memory::MemoryMap& mm = Int.GetMemoryMap();
  const int slot = Slot();
  // Drops keys typed before the prompt but leaves Buffer alone, so a paste of several lines feeds
  // one prompt after another.
  mm.KeyBufferEmpty(slot);
  std::function<void(int64_t)> cb;
  if (auto prod = Int.GetProducer()) cb = prod->GetMemoryCallback(slot);
  const auto callback = [&] {
    if (cb) cb(slot);
  };
  Print(prompt);
  callback();
  std::u32string line;
  for (;;) {
    TextShowCursor(Int);
    while (mm.KeyBufferSize(slot) == 0 && Buffer.empty()) {
      if (mm.IntGetSlotInterrupt(slot)) {
        TextSaveScreen(Int);
        Int.DoCatalog();
        MonitorPanel(Int, true);
        // Cleared so that the wait goes on and run() does not take the same interrupt as a reason
        // to leave.
        mm.IntSetSlotInterrupt(slot, false);
        TextRestoreScreen(Int);
      }
      if (mm.IntGetSlotRestart(slot)) return utils::EncodeUTF8(line);
      GetClock().Sleep(std::chrono::milliseconds(5));
      callback();
    }
    TextHideCursor(Int);
    char32_t ch;
    if (!Buffer.empty()) {
      ch = Buffer.front();
      Buffer.erase(0, 1);
    } else {
      ch = static_cast<char32_t>(mm.KeyBufferGet(slot));
    }
    // On the Apple II an access to $C010 clears the keyboard strobe, so the key just taken no
    // longer reads as new at $C000.
    Int.SetMemory(0xC010, 0);
    switch (ch) {
      case 3:
        // Whatever was typed is discarded, and run() upper-cases this to Q, so Ctrl-C leaves the
        // monitor.
        return "q";
      case 8:
        if (!line.empty()) {
          line.pop_back();
          // Steps back, blanks the character with a space and steps back again. On an empty line
          // nothing is done, which protects the prompt.
          Int.Backspace();
          Int.RealPut(' ');
          Int.Backspace();
        }
        break;
      case 10:
      case 13:
        // Return on an empty line is ignored. This also swallows the line feed of a pasted CR LF
        // pair, which arrives after the carriage return has ended its line.
        if (!line.empty()) {
          Int.RealPut('\r');
          Int.RealPut('\n');
          return utils::EncodeUTF8(line);
        }
        break;
      case 57354:
      case 57430:
        // The limit counts bytes of UTF-8, since the cut comes before decoding. The text is then
        // taken character by character as if typed; a failed read leaves Buffer as it was.
        if (auto text = ReadClipboard(); text.Ok()) Buffer = utils::DecodeUTF8(text->substr(0, kMaxPaste));
        break;
      default:
        Int.RealPut(ch);
        line += ch;
        break;
    }
    callback();
  }
}

}  // namespace kestrodyn::apple2helpers
