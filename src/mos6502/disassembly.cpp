// Disassembly of the code at an address, for the monitor, the trace and the profile, and the processor's state
// as text.
#include <cerrno>
#include <cstring>

#include "base/str_printf.h"
#include "mos6502/core6502.h"
#include "mos6502/fetchers.h"

namespace kestrodyn::mos6502 {

namespace {

// Replaces each "oper" in the description. The search resumes after the inserted text, so the
// replacement itself is not scanned again.
std::string ReplaceOper(const std::string& description, const std::string& shown) {
  std::string text = description;
  for (size_t at = text.find("oper"); at != std::string::npos; at = text.find("oper", at + shown.size()))
    text.replace(at, 4, shown);
  return text;
}

}  // namespace

Core6502::Disassembly Core6502::Disassemble(int64_t addr) {
  const int64_t op = FetchByteAddr(addr);
  const Op6502* row = Opref[op];
  if (row == nullptr) return {StrPrintf("%.2X", static_cast<unsigned>(op)), "???", 1};
  const unsigned code = static_cast<unsigned>(op);
  switch (row->Bytes) {
    case 2: {
      // A branch is relative to the address after its two bytes: at 0x0300 an operand of 0xFE is
      // -2, so the target shown is 0x0300 + 2 - 2 = 0x0300.
      const int64_t b = FetchByteAddr((addr + 1) & 0xFFFF);
      // A branch shows its target.
      const int64_t shown = row->FetchMode == MODEENUM::RELATIVE ? addr + 2 + SignedByte(b) : b;
      return {StrPrintf("%.2X %.2X", code, static_cast<unsigned>(b)),
              ReplaceOper(row->Description, StrPrintf("$%.2llX", static_cast<long long>(shown))), 2};
    }
    case 3: {
      const int64_t w = FetchWordAddr((addr + 1) & 0xFFFF);
      // The bytes are listed low half first and the operand as one word: 0xC600 appears as "00 C6"
      // in the byte column and as $C600 in the text.
      return {StrPrintf("%.2X %.2X %.2X", code, static_cast<unsigned>(w & 0xFF), static_cast<unsigned>(w >> 8)),
              ReplaceOper(row->Description, StrPrintf("$%.4X", static_cast<unsigned>(w))), 3};
    }
    default:
      return {StrPrintf("%.2X", code), row->Description, 1};
  }
}

// The second value is the instruction length, which added to addr gives the next instruction.
// Padding the byte column to 10 keeps the text aligned, since three bytes take 8 characters.
std::pair<std::string, int> Core6502::Decode(int64_t addr) {
  const Disassembly d = Disassemble(addr);
  return {StrPrintf("%.4X- %-10s %s\r\n", static_cast<unsigned>(addr), d.bytes.c_str(), d.text.c_str()), d.length};
}

std::pair<std::string, int> Core6502::DecodeTrace(int64_t addr) {
  const Disassembly d = Disassemble(addr);
  // The registers are printed as they stand at the call, so the line shows the state before the
  // instruction only if this runs ahead of it.
  return {StrPrintf("%.2X %.2X %.2X %.4X %8s %.4X:%-8s  %s", static_cast<unsigned>(A), static_cast<unsigned>(X),
                    static_cast<unsigned>(Y), static_cast<unsigned>(SP), FlagString().c_str(),
                    static_cast<unsigned>(addr), d.bytes.c_str(), d.text.c_str()),
          d.length};
}

std::pair<std::string, int> Core6502::DecodeProfileCSV(int64_t addr, int) {
  // Address and bytes are left out, so instructions with the same text at different addresses give
  // the same string.
  const Disassembly d = Disassemble(addr);
  return {d.text, d.length};
}

std::string Core6502::FlagString() const {
  static constexpr char kLetters[] = "NVRBDIZC";
  std::string s(8, '.');
  // Walks from bit 7 down to bit 0, leaving a dot for a clear flag: P = 0x31 gives "..RB...C".
  for (int i = 0; i < 8; ++i)
    if (P & (0x80 >> i)) s[i] = kLetters[i];
  return s;
}

std::string Core6502::ToString() const {
  // Only the low byte of SP is shown, so 0x1FF prints as $ff.
  return StrPrintf("* PC = $%.2x%.2x, SP = $%.2x, this.A = $%.2x, X = $%.2x, this.Y = $%.2x, this.P = %s",
                   static_cast<unsigned>((PC >> 8) & 0xFF), static_cast<unsigned>(PC & 0xFF),
                   static_cast<unsigned>(SP & 0xFF), static_cast<unsigned>(A), static_cast<unsigned>(X),
                   static_cast<unsigned>(Y), FlagString().c_str());
}

Error Core6502::StartTrace(const std::string& path) {
  // An earlier trace ends even if the new file can't be opened. TRACE goes on only after the open
  // succeeds.
  StopTrace();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return Error(StrPrintf("open %s: %s", path.c_str(), std::strerror(errno)));
  ff_ = f;
  TRACE.store(true, std::memory_order_relaxed);
  return {};
}

void Core6502::StopTrace() {
  // Without a file of its own this returns before touching TRACE, so a switch set elsewhere stays
  // on.
  if (ff_ == nullptr) return;
  std::fclose(ff_);
  ff_ = nullptr;
  TRACE.store(false, std::memory_order_relaxed);
}

}  // namespace kestrodyn::mos6502
