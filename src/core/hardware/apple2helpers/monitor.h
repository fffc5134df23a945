// The machine-language monitor of a slot: registers, an asterisk prompt and one-line commands that examine, change,
// assemble, run, step and trace 6502 code in the slot's memory.
//
//   auto m = NewMonitor(ent);        // the slot's processor, with the native ROM call-out installed
//   m->Break();                      // "Breakpoint reached at $0300.", then commands until Q, G or a restart
//   m->Manual("300.30F");            // runs the command before the first prompt
//
// Addresses typed are hexadecimal and reach memory as 16-bit addresses. Keys come from the slot's key buffer,
// pasted text from Buffer first; the wait for a key ends when the slot is asked to restart.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "mos6502/op6502.h"

namespace kestrodyn::interfaces {
class Interpretable;
}
namespace kestrodyn::mos6502 {
class Core6502;
}
namespace kestrodyn::kasm {
class Asm6502;
}

namespace kestrodyn::apple2helpers {

class Monitor {
 public:
  // A trace stops after this many instructions or bytes of file.
  static constexpr int64_t kTraceMaxInstructions = 2'000'000;
  static constexpr int64_t kTraceMaxBytes = int64_t{64} << 20;
  // The most pasted text taken in one paste.
  static constexpr size_t kMaxPaste = size_t{64} << 10;

  explicit Monitor(interfaces::Interpretable& ent);
  ~Monitor();
  Monitor(const Monitor&) = delete;
  Monitor& operator=(const Monitor&) = delete;

  // True unless the processor is halted afterwards.
  bool Invoke(mos6502::FEResponse reason);
  void Break();
  void BreakMemory();
  void BreakInterrupt();
  void IllegalOpcode();
  void MemoryProtect();
  void Manual(const std::string& command);

  void ScreenOn(int wide);
  void ScreenOff();
  // One line typed at the prompt; what was typed so far when the slot is asked to restart.
  std::string GetCRTLine(const std::string& prompt);

  interfaces::Interpretable& Int;
  mos6502::Core6502& CPU;
  std::u32string Buffer;
  std::unique_ptr<kasm::Asm6502> Asm;
  std::string command;

 private:
  void Enter(const std::string& message);
  void run();
  // One command line; false when the loop ends.
  bool Execute(const std::string& line, int64_t& addr, int& traces);
  void Trace(int64_t& addr, int& traces, bool given, int64_t at);
  void Print(const std::string& s);
  uint64_t Peek(int64_t addr);
  void Poke(int64_t addr, uint64_t v);
  bool PureBoot();
  int Slot();
};

std::unique_ptr<Monitor> NewMonitor(interfaces::Interpretable& ent);

}  // namespace kestrodyn::apple2helpers
