// Op6502: one row of an opcode table, with the addressing modes, operand fetchers and run results around it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace kestrodyn::mos6502 {

class Core6502;
struct Op6502;

// Addressing-mode numbers; the assembler matches operand syntax against them.
enum class MODEENUM : int {
  IMMEDIATE = 0,
  IMPLIED = 1,
  ABSOLUTE = 2,
  ABSOLUTE_X = 3,
  ABSOLUTE_Y = 4,
  ZEROPAGE = 5,
  ZEROPAGE_X = 6,
  ZEROPAGE_Y = 7,
  INDIRECT = 8,
  INDIRECT_NMOS = 9,
  INDIRECT_X = 10,
  INDIRECT_ZP = 11,
  INDIRECT_ZP_X = 12,
  INDIRECT_ZP_Y = 13,
  RELATIVE = 14,
  ZP_RELATIVE = 15,
};

// The short names of the modes, by number; 8 and 9 share "ind".
inline constexpr std::array<std::string_view, 16> kModeNames = {
    "imm", "imp", "abs", "abs,x", "abs,y", "zp", "zp,x", "zp,y",
    "ind", "ind", "ind,x", "ind_zp", "ind_zp,x", "ind_zp_y", "rel", "rel_zp"};

std::string String(MODEENUM mode);

// What an operand fetcher yields: the operand itself (literal) or an
// effective address, and the extra cycle of a page crossing.
struct Operand {
  bool literal = false;
  int64_t value = 0;
  int64_t penalty = 0;
};

using MODE = Operand (*)(Core6502& cpu);
using OP = int64_t (*)(Core6502& cpu, const Op6502& oper);

// One row of an opcode table.
struct Op6502 {
  std::string Description;
  std::string AddressingMode;
  int Opcode = 0;
  int Bytes = 1;
  MODE Fetch = nullptr;
  MODEENUM FetchMode = MODEENUM::IMPLIED;
  OP Execute = nullptr;
  int64_t Cycles = 0;

  int64_t Do(Core6502& cpu) const { return Execute(cpu, *this); }

  const std::string& GetDescription() const { return Description; }
  void SetDescription(std::string d) { Description = std::move(d); }
  const std::string& GetAddressingMode() const { return AddressingMode; }
  void SetAddressingMode(std::string m) { AddressingMode = std::move(m); }
  int GetOpCode() const { return Opcode; }
  void SetOpCode(int op) { Opcode = op; }
  int GetBytes() const { return Bytes; }
  void SetBytes(int b) { Bytes = b; }
  int64_t GetCycles() const { return Cycles; }
  void SetCycles(int64_t c) { Cycles = c; }
};

// Result of executing machine code.
enum FEResponse : int {
  FE_OK = 0,
  FE_HALTED = 1,
  FE_BREAKPOINT = 2,
  FE_MEMORYPROTECT = 3,
  FE_BREAKINTERRUPT = 4,
  FE_ILLEGALOPCODE = 5,
  FE_MEMORYVIOLATION = 6,
  FE_USERINTERRUPT = 7,
  FE_SLEEP = 8,
};

std::string String(FEResponse r);

}  // namespace kestrodyn::mos6502
