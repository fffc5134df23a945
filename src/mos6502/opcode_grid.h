// The NMOS 6502 and 65C02 opcode grids, parsed at compile time into cells of mnemonic, mode, bytes and cycles,
// and each cell's instruction function: what the opcode table's rows and the run loop's dispatch are made of.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "mos6502/core6502.h"
#include "mos6502/instructions.h"
#include "utils/text.h"

namespace kestrodyn::mos6502::grid {

// Each table is one grid of cells "mnemonic mode bytes/cycles", indexed by
// opcode. Capital mnemonics are the documented NMOS instructions; "dop",
// "hlt" and "nop" are no-operations.

// The NMOS 6502: the published instruction set and the undocumented
// operations this machine runs.
inline constexpr std::array<std::string_view, 256> kNmosGrid = {
    // 0x
    "BRK imp 1/7", "ORA ind_zp,x 2/6", "hlt imp 1/2", "slo ind_zp,x 2/8", "dop imm 2/3", "ORA zp 2/3", "ASL zp 2/5", "slo zp 2/5",
    "PHP imp 1/3", "ORA imm 2/2", "ASL imp 1/2", "anc imm 2/2", "nop abs 3/4", "ORA abs 3/4", "ASL abs 3/6", "slo abs 3/6",
    // 1x
    "BPL rel 2/2", "ORA ind_zp_y 2/5", "hlt imp 1/2", "slo ind_zp_y 2/8", "dop imm 2/4", "ORA zp,x 2/4", "ASL zp,x 2/6", "slo zp,x 2/6",
    "CLC imp 1/2", "ORA abs,y 3/4", "nop imp 1/2", "slo abs,y 3/7", "nop abs 3/4", "ORA abs,x 3/4", "ASL abs,x 3/7", "slo abs,x 3/7",
    // 2x
    "JSR abs 3/6", "AND ind_zp,x 2/6", "hlt imp 1/2", "rla ind_zp,x 2/8", "BIT zp 2/3", "AND zp 2/3", "ROL zp 2/5", "rla zp 2/5",
    "PLP imp 1/4", "AND imm 2/2", "ROL imp 1/2", "anc imm 2/2", "BIT abs 3/4", "AND abs 3/4", "ROL abs 3/6", "rla abs 3/6",
    // 3x
    "BMI rel 2/2", "AND ind_zp_y 2/5", "hlt imp 1/2", "rla ind_zp_y 2/8", "dop imm 2/4", "AND zp,x 2/4", "ROL zp,x 2/6", "rla zp,x 2/6",
    "SEC imp 1/2", "AND abs,y 3/4", "nop imp 1/2", "rla abs,y 3/7", "nop abs 3/4", "AND abs,x 3/4", "ROL abs,x 3/7", "rla abs,x 3/7",
    // 4x
    "RTI imp 1/6", "EOR ind_zp,x 2/6", "hlt imp 1/2", "sre ind_zp,x 2/8", "dop imm 2/3", "EOR zp 2/3", "LSR zp 2/5", "sre zp 2/5",
    "PHA imp 1/3", "EOR imm 2/2", "LSR imp 1/2", "(empty)", "JMP abs 3/3", "EOR abs 3/4", "LSR abs 3/6", "sre abs 3/6",
    // 5x
    "BVC rel 2/2", "EOR ind_zp_y 2/5", "hlt imp 1/2", "sre ind_zp_y 2/8", "dop imm 2/4", "EOR zp,x 2/4", "LSR zp,x 2/6", "sre zp,x 2/6",
    "CLI imp 1/2", "EOR abs,y 3/4", "nop imp 1/2", "sre abs,y 3/7", "nop abs 3/4", "EOR abs,x 3/4", "LSR abs,x 3/7", "sre abs,x 3/7",
    // 6x
    "RTS imp 1/6", "ADC ind_zp,x 2/6", "hlt imp 1/2", "rra ind_zp,x 2/8", "dop imm 2/3", "ADC zp 2/3", "ROR zp 2/5", "rra zp 2/5",
    "PLA imp 1/4", "ADC imm 2/2", "ROR imp 1/2", "(empty)", "JMP ind 3/5", "ADC abs 3/4", "ROR abs 3/6", "rra abs 3/6",
    // 7x
    "BVS rel 2/2", "ADC ind_zp_y 2/5", "hlt imp 1/2", "rra ind_zp_y 2/8", "dop imm 2/4", "ADC zp,x 2/4", "ROR zp,x 2/6", "rra zp,x 2/6",
    "SEI imp 1/2", "ADC abs,y 3/4", "nop imp 1/2", "rra abs,y 3/7", "nop abs 3/4", "ADC abs,x 3/4", "ROR abs,x 3/7", "rra abs,x 3/7",
    // 8x
    "dop imm 2/2", "STA ind_zp,x 2/6", "dop imm 2/2", "sxa ind_zp,x 2/6", "STY zp 2/3", "STA zp 2/3", "STX zp 2/3", "sxa zp 2/3",
    "DEY imp 1/2", "dop imm 2/2", "TXA imp 1/2", "axa imm 2/2", "STY abs 3/4", "STA abs 3/4", "STX abs 3/4", "sxa abs 3/4",
    // 9x
    "BCC rel 2/2", "STA ind_zp_y 2/6", "hlt imp 1/2", "sxa ind_zp_y 2/6", "STY zp,x 2/4", "STA zp,x 2/4", "STX zp,y 2/4", "sxa zp,y 2/4",
    "TYA imp 1/2", "STA abs,y 3/5", "TXS imp 1/2", "(empty)", "(empty)", "STA abs,x 3/5", "(empty)", "sax abs,y 3/5",
    // Ax
    "LDY imm 2/2", "LDA ind_zp,x 2/6", "LDX imm 2/2", "lxa ind_zp,x 2/6", "LDY zp 2/3", "LDA zp 2/3", "LDX zp 2/3", "lxa zp 2/3",
    "TAY imp 1/2", "LDA imm 2/2", "TAX imp 1/2", "(empty)", "LDY abs 3/4", "LDA abs 3/4", "LDX abs 3/4", "lxa abs 3/4",
    // Bx
    "BCS rel 2/2", "LDA ind_zp_y 2/5", "hlt imp 1/2", "lxa ind_zp_y 2/5", "LDY zp,x 2/4", "LDA zp,x 2/4", "LDX zp,y 2/4", "lxa zp,y 2/4",
    "CLV imp 1/2", "LDA abs,y 3/4", "TSX imp 1/2", "(empty)", "LDY abs,x 3/4", "LDA abs,x 3/4", "LDX abs,y 3/4", "lxa abs,y 3/4",
    // Cx
    "CPY imm 2/2", "CMP ind_zp,x 2/6", "dop imm 2/2", "dcp ind_zp,x 2/8", "CPY zp 2/3", "CMP zp 2/3", "DEC zp 2/5", "dcp zp 2/5",
    "INY imp 1/2", "CMP imm 2/2", "DEX imp 1/2", "sbx imm 2/2", "CPY abs 3/4", "CMP abs 3/4", "DEC abs 3/6", "dcp abs 3/6",
    // Dx
    "BNE rel 2/2", "CMP ind_zp_y 2/5", "hlt imp 1/2", "dcp ind_zp_y 2/8", "dop imm 2/4", "CMP zp,x 2/4", "DEC zp,x 2/6", "dcp zp,x 2/6",
    "CLD imp 1/2", "CMP abs,y 3/4", "nop imp 1/2", "dcp abs,y 3/7", "nop abs 3/4", "CMP abs,x 3/4", "DEC abs,x 3/7", "dcp abs,x 3/7",
    // Ex
    "CPX imm 2/2", "SBC ind_zp,x 2/6", "dop imm 2/2", "ins ind_zp,x 2/8", "CPX zp 2/3", "SBC zp 2/3", "INC zp 2/5", "ins zp 2/5",
    "INX imp 1/2", "SBC imm 2/2", "NOP imp 1/2", "(empty)", "CPX abs 3/4", "SBC abs 3/4", "INC abs 3/6", "ins abs 3/6",
    // Fx
    "BEQ rel 2/2", "SBC ind_zp_y 2/5", "hlt imp 1/2", "ins ind_zp_y 2/8", "dop imm 2/4", "SBC zp,x 2/4", "INC zp,x 2/6", "ins zp,x 2/6",
    "SED imp 1/2", "SBC abs,y 3/4", "nop imp 1/2", "ins abs,y 3/7", "nop abs 3/4", "SBC abs,x 3/4", "INC abs,x 3/7", "ins abs,x 3/7",
};

// The machine's 65C02.
inline constexpr std::array<std::string_view, 256> kCmosGrid = {
    // 0x
    "BRK imp 1/7", "ORA ind_zp,x 2/6", "hlt imp 2/2", "slo ind_zp,x 2/8", "tsb zp 2/5", "ORA zp 2/3", "ASL zp 2/5", "rmb0 zp 2/5",
    "PHP imp 1/3", "ORA imm 2/2", "ASL imp 1/2", "anc imm 2/2", "tsb abs 3/6", "ORA abs 3/4", "ASL abs 3/6", "bbr0 abs 3/5",
    // 1x
    "BPL rel 2/2", "ORA ind_zp_y 2/5", "ora ind_zp 2/5", "slo ind_zp_y 2/8", "trb zp 2/5", "ORA zp,x 2/4", "ASL zp,x 2/6", "rmb1 zp 2/5",
    "CLC imp 1/2", "ORA abs,y 3/4", "ina imp 1/2", "slo abs,y 3/7", "trb abs 3/6", "ORA abs,x 3/4", "ASL abs,x 3/7", "bbr1 abs 3/5",
    // 2x
    "JSR abs 3/6", "AND ind_zp,x 2/6", "hlt imp 2/2", "rla ind_zp,x 2/8", "BIT zp 2/3", "AND zp 2/3", "ROL zp 2/5", "rmb2 zp 2/5",
    "PLP imp 1/4", "AND imm 2/2", "ROL imp 1/2", "anc imm 2/2", "BIT abs 3/4", "AND abs 3/4", "ROL abs 3/6", "bbr2 abs 3/5",
    // 3x
    "BMI rel 2/2", "AND ind_zp_y 2/5", "and ind_zp 2/5", "rla ind_zp_y 2/8", "bit zp,x 2/4", "AND zp,x 2/4", "ROL zp,x 2/6", "rmb3 zp 2/5",
    "SEC imp 1/2", "AND abs,y 3/4", "dea imp 1/2", "rla abs,y 3/7", "bit abs,x 3/4", "AND abs,x 3/4", "ROL abs,x 3/7", "bbr3 abs 3/5",
    // 4x
    "RTI imp 1/6", "EOR ind_zp,x 2/6", "hlt imp 2/2", "sre ind_zp,x 2/8", "dop imm 2/3", "EOR zp 2/3", "LSR zp 2/5", "rmb4 zp 2/5",
    "PHA imp 1/3", "EOR imm 2/2", "LSR imp 1/2", "(empty)", "JMP abs 3/3", "EOR abs 3/4", "LSR abs 3/6", "bbr4 abs 3/5",
    // 5x
    "BVC rel 2/2", "EOR ind_zp_y 2/5", "eor ind_zp 2/5", "sre ind_zp_y 2/8", "dop imm 2/4", "EOR zp,x 2/4", "LSR zp,x 2/6", "rmb5 zp 2/5",
    "CLI imp 1/2", "EOR abs,y 3/4", "phy imp 1/2", "sre abs,y 3/7", "nop abs 3/8", "EOR abs,x 3/4", "LSR abs,x 3/7", "bbr5 abs 3/5",
    // 6x
    "RTS imp 1/6", "ADC ind_zp,x 2/6", "hlt imp 2/2", "rra ind_zp,x 2/8", "stz zp 2/3", "ADC zp 2/3", "ROR zp 2/5", "rmb6 zp 2/5",
    "PLA imp 1/4", "ADC imm 2/2", "ROR imp 1/2", "arr imm 2/2", "JMP ind 3/5", "ADC abs 3/4", "ROR abs 3/6", "bbr6 abs 3/5",
    // 7x
    "BVS rel 2/2", "ADC ind_zp_y 2/5", "adc ind_zp 2/5", "rra ind_zp_y 2/8", "stz zp,x 2/4", "ADC zp,x 2/4", "ROR zp,x 2/6", "rmb7 zp 2/5",
    "SEI imp 1/2", "ADC abs,y 3/4", "ply imp 1/2", "rra abs,y 3/7", "jmp ind,x 3/6", "ADC abs,x 3/4", "ROR abs,x 3/7", "bbr7 abs 3/5",
    // 8x
    "bra rel 2/2", "STA ind_zp,x 2/6", "dop imm 2/2", "sxa ind_zp,x 2/6", "STY zp 2/3", "STA zp 2/3", "STX zp 2/3", "smb0 zp 2/5",
    "DEY imp 1/2", "bit imm 2/2", "TXA imp 1/2", "axa imm 2/2", "STY abs 3/4", "STA abs 3/4", "STX abs 3/4", "bbs0 abs 3/5",
    // 9x
    "BCC rel 2/2", "STA ind_zp_y 2/6", "sta ind_zp 2/5", "sxa ind_zp_y 2/6", "STY zp,x 2/4", "STA zp,x 2/4", "STX zp,y 2/4", "smb1 zp 2/5",
    "TYA imp 1/2", "STA abs,y 3/5", "TXS imp 1/2", "(empty)", "stz abs 3/4", "STA abs,x 3/5", "stz abs,x 3/5", "bbs1 abs 3/5",
    // Ax
    "LDY imm 2/2", "LDA ind_zp,x 2/6", "LDX imm 2/2", "lxa ind_zp,x 2/6", "LDY zp 2/3", "LDA zp 2/3", "LDX zp 2/3", "smb2 zp 2/5",
    "TAY imp 1/2", "LDA imm 2/2", "TAX imp 1/2", "(empty)", "LDY abs 3/4", "LDA abs 3/4", "LDX abs 3/4", "bbs2 abs 3/5",
    // Bx
    "BCS rel 2/2", "LDA ind_zp_y 2/5", "lda ind_zp 2/5", "lxa ind_zp_y 2/5", "LDY zp,x 2/4", "LDA zp,x 2/4", "LDX zp,y 2/4", "smb3 zp 2/5",
    "CLV imp 1/2", "LDA abs,y 3/4", "TSX imp 1/2", "(empty)", "LDY abs,x 3/4", "LDA abs,x 3/4", "LDX abs,y 3/4", "bbs3 abs 3/5",
    // Cx
    "CPY imm 2/2", "CMP ind_zp,x 2/6", "dop imm 2/2", "dcp ind_zp,x 2/8", "CPY zp 2/3", "CMP zp 2/3", "DEC zp 2/5", "smb4 zp 2/5",
    "INY imp 1/2", "CMP imm 2/2", "DEX imp 1/2", "sbx imm 2/2", "CPY abs 3/4", "CMP abs 3/4", "DEC abs 3/6", "bbs4 abs 3/5",
    // Dx
    "BNE rel 2/2", "CMP ind_zp_y 2/5", "cmp ind_zp 2/5", "dcp ind_zp_y 2/8", "dop imm 2/4", "CMP zp,x 2/4", "DEC zp,x 2/6", "smb5 zp 2/5",
    "CLD imp 1/2", "CMP abs,y 3/4", "phx imp 1/2", "dcp abs,y 3/7", "nop abs 3/4", "CMP abs,x 3/4", "DEC abs,x 3/7", "bbs5 abs 3/5",
    // Ex
    "CPX imm 2/2", "SBC ind_zp,x 2/6", "dop imm 2/2", "ins ind_zp,x 2/8", "CPX zp 2/3", "SBC zp 2/3", "INC zp 2/5", "smb6 zp 2/5",
    "INX imp 1/2", "SBC imm 2/2", "NOP imp 1/2", "(empty)", "CPX abs 3/4", "SBC abs 3/4", "INC abs 3/6", "bbs6 abs 3/5",
    // Fx
    "BEQ rel 2/2", "SBC ind_zp_y 2/5", "sbc ind_zp 2/5", "ins ind_zp_y 2/8", "dop imm 2/4", "SBC zp,x 2/4", "INC zp,x 2/6", "smb7 zp 2/5",
    "SED imp 1/2", "SBC abs,y 3/4", "plx imp 1/2", "ins abs,y 3/7", "nop abs 3/4", "SBC abs,x 3/4", "INC abs,x 3/7", "bbs7 abs 3/5",
};

// The routines behind the mnemonics. The order is tied to kRoutineNames: RoutineOf finds a name's
// position there and casts it to R, so an entry added here needs its name at the same position, or
// later mnemonics resolve to the wrong routine. It also needs a branch in Run. None must stay 0
// and Count last, because Count sizes the name table.
enum class R : uint8_t {
  None, ADC, AND, ASL, BCC, BCS, BEQ, BIT, BMI, BNE, BPL, BRK, BVC, BVS, CLC, CLD, CLI, CLV,
  CMP, CPX, CPY, DEC, DEX, DEY, EOR, INC, INX, INY, JMP, JSR, LDA, LDX, LDY, LSR, NOP, ORA,
  PHA, PHP, PLA, PLP, ROL, ROR, RTI, RTS, SBC, SEC, SED, SEI, STA, STX, STY, TAX, TAY, TSX,
  TXA, TXS, TYA, INA, DEA, PHX, PHY, PLX, PLY, STZ, TRB, TSB, BRA, BBR, BBS, RMB, SMB, SLO,
  RLA, SRE, RRA, DCP, INS, LXA, SXA, SAX, AXA, ANC, SBX, ARR, Count
};

// Upper-case names by R value; for example "BRK" stands at 11, the value of R::BRK. One name too
// many does not compile, but one too few only leaves an empty view at the end, which no
// three-letter mnemonic can match.
inline constexpr std::array<std::string_view, static_cast<int>(R::Count)> kRoutineNames = {
    "",    "ADC", "AND", "ASL", "BCC", "BCS", "BEQ", "BIT", "BMI", "BNE", "BPL", "BRK", "BVC",
    "BVS", "CLC", "CLD", "CLI", "CLV", "CMP", "CPX", "CPY", "DEC", "DEX", "DEY", "EOR", "INC",
    "INX", "INY", "JMP", "JSR", "LDA", "LDX", "LDY", "LSR", "NOP", "ORA", "PHA", "PHP", "PLA",
    "PLP", "ROL", "ROR", "RTI", "RTS", "SBC", "SEC", "SED", "SEI", "STA", "STX", "STY", "TAX",
    "TAY", "TSX", "TXA", "TXS", "TYA", "INA", "DEA", "PHX", "PHY", "PLX", "PLY", "STZ", "TRB",
    "TSB", "BRA", "BBR", "BBS", "RMB", "SMB", "SLO", "RLA", "SRE", "RRA", "DCP", "INS", "LXA",
    "SXA", "SAX", "AXA", "ANC", "SBX", "ARR"};

// One parsed grid entry, found by opcode. ParseCell fills it during compilation, and the values in
// it are what the templates below are instantiated from. An empty entry keeps the defaults given
// here.
struct Cell {
  // Starts true so that a default cell is a hole in the grid. Test it before using the other
  // fields: in a hole they read as an implied one-byte row with 0 cycles and no routine.
  bool empty = true;
  // A view into the grid's string literal, which lives as long as the program, so the cell owns
  // nothing. It keeps the grid's spelling, including its case and the bit digit of names such as
  // "rmb3".
  std::string_view mnemonic;
  // For "ind" this depends on the grid: INDIRECT_NMOS in the NMOS one and INDIRECT in the 65C02
  // one, although both are written the same way.
  MODEENUM mode = MODEENUM::IMPLIED;
  // The fetcher, by its mode number; differs from mode only for the
  // two-byte "hlt" rows, which step over their operand byte.
  int fetch = 1;
  // Length of the whole instruction, opcode included: 1 to 3 in these grids.
  int bytes = 1;
  // The row's base count. The extra cycle of a page crossing is not in it; a fetcher reports that
  // in Operand::penalty.
  int cycles = 0;
  // Several mnemonics can share one routine: "nop", "dop" and "hlt" are all R::NOP and differ only
  // in mode, bytes and cycles.
  R routine = R::None;
  // The bit, 0 to 7, that an rmb, smb, bbr or bbs row works on; it stays 0 for other rows, whose
  // routines are not given it.
  unsigned bit = 0;
};

// Maps a mnemonic to its routine by its first three letters with case folded, so "ORA" and "ora"
// agree and "rmb0" to "rmb7" all give R::RMB. The mnemonic must have at least three characters,
// since they are read without a length check.
constexpr R RoutineOf(std::string_view mn) {
  char up[3] = {utils::UpperASCII(mn[0]), utils::UpperASCII(mn[1]), utils::UpperASCII(mn[2])};
  const std::string_view name(up, 3);
  // These two have no entry in kRoutineNames, so they must be caught before the search or they
  // would end at the throw.
  if (name == "DOP" || name == "HLT") return R::NOP;
  // Position 0 is the nameless None and is skipped. The position that matches is itself the enum
  // value: "ASL" is found at 3, which is R::ASL.
  for (size_t i = 1; i < kRoutineNames.size(); ++i)
    if (kRoutineNames[i] == name) return static_cast<R>(i);
  // The grids are parsed in constant expressions, where reaching a throw is an error, so a
  // misspelled mnemonic stops the build instead of failing at run time.
  throw "unknown mnemonic";
}

// Splits a cell at its two spaces. In "ORA ind_zp,x 2/6" they are at 3 and 12, so the mnemonic is
// the first 3 characters, the mode the 8 from position 4, the byte count is at 13 and the cycles
// start at 15. The format is strict: single spaces, and a byte count of one digit.
constexpr Cell ParseCell(std::string_view s, bool nmos) {
  Cell c;
  // Must come before the split, because "(empty)" has no spaces to find. The returned cell still
  // has empty set and its routine as None.
  if (s == "(empty)") return c;
  c.empty = false;
  const size_t sp1 = s.find(' ');
  const size_t sp2 = s.find(' ', sp1 + 1);
  c.mnemonic = s.substr(0, sp1);
  const std::string_view mode = s.substr(sp1 + 1, sp2 - sp1 - 1);
  int m = -1;
  // The first match wins. "ind" is listed at both 8 and 9, so this search can only ever return 8
  // for it; the NMOS adjustment after the loop supplies 9.
  for (int i = 0; i < 16; ++i)
    if (kModeNames[i] == mode) {
      m = i;
      break;
    }
  // Gives opcode 6C, "JMP ind", a fetcher of its own on the NMOS grid. The two chips differ there:
  // with a pointer at $10FF, an NMOS 6502 takes the high byte of the target from $1000, while a
  // 65C02 takes it from $1100.
  if (m == 8 && nmos) m = 9;
  // As with an unknown mnemonic, this turns a mistyped mode into a compile error. It also keeps -1
  // from being cast to a mode or used as a fetcher index.
  if (m < 0) throw "unknown mode";
  c.mode = static_cast<MODEENUM>(m);
  c.bytes = s[sp2 + 1] - '0';
  c.cycles = 0;
  // Starts after the byte digit and the slash and reads to the end of the string, so a count may
  // have more than one digit: "12" would give 1, then 1 * 10 + 2 = 12. Anything after the digits,
  // even a trailing space, would be taken as a digit too.
  for (size_t i = sp2 + 3; i < s.size(); ++i) c.cycles = c.cycles * 10 + (s[i] - '0');
  // Applies to 02, 22, 42 and 62 of the 65C02 grid, written "hlt imp 2/2": fetch becomes 0,
  // IMMEDIATE, while mode stays IMPLIED. The NMOS "hlt" rows are one byte long and keep the
  // implied fetcher.
  c.fetch = (m == 1 && c.bytes == 2) ? 0 : m;
  c.routine = RoutineOf(c.mnemonic);
  // Only the bit instructions have four-character names, so the length alone tells them apart;
  // "bbs5" gives 5.
  if (c.mnemonic.size() == 4) c.bit = static_cast<unsigned>(c.mnemonic[3] - '0');
  return c;
}

// Parses a whole grid, keeping the position of each cell, which is its opcode. The nmos flag
// changes nothing but the meaning of "ind", so it must match the grid that is passed in.
constexpr std::array<Cell, 256> ParseGrid(const std::array<std::string_view, 256>& grid, bool nmos) {
  std::array<Cell, 256> cells{};
  for (int i = 0; i < 256; ++i) cells[i] = ParseCell(grid[i], nmos);
  return cells;
}

// Being constexpr, these two tables force the parsing to happen in the compiler, which is what
// turns the throws in the parser into build errors.
inline constexpr std::array<Cell, 256> kNmos = ParseGrid(kNmosGrid, true);
inline constexpr std::array<Cell, 256> kCmos = ParseGrid(kCmosGrid, false);

// Every row takes at least one cycle: the run's window counts on it to tell native code's counts (0 or less) apart.
constexpr bool EveryRowTakesCycles(const std::array<Cell, 256>& cells) {
  // Holes are passed over because their count is 0 by default; only filled rows have to meet the
  // rule.
  for (const Cell& c : cells)
    if (!c.empty && c.cycles < 1) return false;
  return true;
}
// Checking the two source tables is enough for the overlaid one as well, since each of its cells
// is a copy from one of them.
static_assert(EveryRowTakesCycles(kNmos) && EveryRowTakesCycles(kCmos));

// The 65C02's table as its rows are laid over the NMOS rows: its own cells, and the NMOS cells where it has none.
constexpr std::array<Cell, 256> Overlaid(const std::array<Cell, 256>& over, const std::array<Cell, 256>& under) {
  std::array<Cell, 256> cells{};
  // The choice is made per opcode and takes whole cells, never single fields. For 04 the 65C02's
  // "tsb zp 2/5" wins over the NMOS "dop imm 2/3". An opcode that is empty in both stays empty,
  // which with these grids is the case for 4B, 9B, AB, BB and EB.
  for (int i = 0; i < 256; ++i) cells[i] = over[i].empty ? under[i] : over[i];
  return cells;
}
// Both grids are parsed before they are laid over each other, so a cell taken from the NMOS side
// would keep the mode and fetcher of the NMOS parse.
inline constexpr std::array<Cell, 256> kCmosOverNmos = Overlaid(kCmos, kNmos);

// A row's cycles as a constant.
template <int64_t N>
struct FixedCycles {
  // Has the same name as the field in Op6502, so a routine can read o.Cycles from either type;
  // from this one the compiler sees a constant it can fold.
  static constexpr int64_t Cycles = N;
};

// Indexed by Cell::fetch, so the order must follow MODEENUM from 0 to 14. ZP_RELATIVE, 15, has no
// fetcher here; the bbr and bbs rows are written with mode "abs" and do not use it.
inline constexpr std::array<MODE, 15> kFetchers = {
    IMMEDIATE,     IMPLIED,     ABSOLUTE,      ABSOLUTE_X,    ABSOLUTE_Y,
    ZEROPAGE,      ZEROPAGE_X,  ZEROPAGE_Y,    INDIRECT,      INDIRECT_NMOS,
    INDIRECT_X,    INDIRECT_ZP, INDIRECT_ZP_X, INDIRECT_ZP_Y, RELATIVE};

// A routine's work, instantiated for one fetcher; o gives the row's cycles (the row itself, or the cycles as a
// constant where the run loop dispatches on the opcode).
template <R r, int f, unsigned bit, class O>
[[gnu::always_inline]] inline int64_t Run(Core6502& c, const O& o) {
  using namespace ops;
  // The routines take their fetcher as a template argument, so it has to be a constant. That also
  // checks the index: a fetch number of 15 or a negative one does not compile.
  constexpr MODE F = kFetchers[f];
  // The discarded branches are not instantiated, so each combination of routine, fetcher and bit
  // compiles to a single call. Related instructions share one template: BNE is Branch on F_Z
  // wanting false and BEQ the same wanting true, INA steps A as INX steps X, and BRA is JMP with
  // the fetcher of its row, RELATIVE. BBR and BBS are passed the bit but no fetcher. A new R value
  // without a branch reaches the static_assert at the end and fails to build.
  if constexpr (r == R::ADC) return ADC<F>(c, o);
  else if constexpr (r == R::AND) return AND<F>(c, o);
  else if constexpr (r == R::ASL) return ASL<F>(c, o);
  else if constexpr (r == R::BCC) return Branch<F_C, false, F>(c, o);
  else if constexpr (r == R::BCS) return Branch<F_C, true, F>(c, o);
  else if constexpr (r == R::BEQ) return Branch<F_Z, true, F>(c, o);
  else if constexpr (r == R::BIT) return BIT<F>(c, o);
  else if constexpr (r == R::BMI) return Branch<F_N, true, F>(c, o);
  else if constexpr (r == R::BNE) return Branch<F_Z, false, F>(c, o);
  else if constexpr (r == R::BPL) return Branch<F_N, false, F>(c, o);
  else if constexpr (r == R::BRK) return BRK<F>(c, o);
  else if constexpr (r == R::BVC) return Branch<F_V, false, F>(c, o);
  else if constexpr (r == R::BVS) return Branch<F_V, true, F>(c, o);
  else if constexpr (r == R::CLC) return FlagOp<F_C, false, F>(c, o);
  else if constexpr (r == R::CLD) return FlagOp<F_D, false, F>(c, o);
  else if constexpr (r == R::CLI) return FlagOp<F_I, false, F>(c, o);
  else if constexpr (r == R::CLV) return FlagOp<F_V, false, F>(c, o);
  else if constexpr (r == R::CMP) return CompareOp<&Core6502::A, F>(c, o);
  else if constexpr (r == R::CPX) return CompareOp<&Core6502::X, F>(c, o);
  else if constexpr (r == R::CPY) return CompareOp<&Core6502::Y, F>(c, o);
  else if constexpr (r == R::DEC) return StepMemory<-1, F>(c, o);
  else if constexpr (r == R::DEX) return StepRegister<&Core6502::X, -1, F>(c, o);
  else if constexpr (r == R::DEY) return StepRegister<&Core6502::Y, -1, F>(c, o);
  else if constexpr (r == R::EOR) return EOR<F>(c, o);
  else if constexpr (r == R::INC) return StepMemory<1, F>(c, o);
  else if constexpr (r == R::INX) return StepRegister<&Core6502::X, 1, F>(c, o);
  else if constexpr (r == R::INY) return StepRegister<&Core6502::Y, 1, F>(c, o);
  else if constexpr (r == R::JMP) return JMP<F>(c, o);
  else if constexpr (r == R::JSR) return JSR<F>(c, o);
  else if constexpr (r == R::LDA) return Load<&Core6502::A, F>(c, o);
  else if constexpr (r == R::LDX) return Load<&Core6502::X, F>(c, o);
  else if constexpr (r == R::LDY) return Load<&Core6502::Y, F>(c, o);
  else if constexpr (r == R::LSR) return LSR<F>(c, o);
  else if constexpr (r == R::NOP) return NOP<F>(c, o);
  else if constexpr (r == R::ORA) return ORA<F>(c, o);
  else if constexpr (r == R::PHA) return Push<&Core6502::A, F>(c, o);
  else if constexpr (r == R::PHP) return PHP<F>(c, o);
  else if constexpr (r == R::PLA) return Pull<&Core6502::A, F>(c, o);
  else if constexpr (r == R::PLP) return PLP<F>(c, o);
  else if constexpr (r == R::ROL) return ROL<F>(c, o);
  else if constexpr (r == R::ROR) return ROR<F>(c, o);
  else if constexpr (r == R::RTI) return RTI<F>(c, o);
  else if constexpr (r == R::RTS) return RTS<F>(c, o);
  else if constexpr (r == R::SBC) return SBC<F>(c, o);
  else if constexpr (r == R::SEC) return FlagOp<F_C, true, F>(c, o);
  else if constexpr (r == R::SED) return FlagOp<F_D, true, F>(c, o);
  else if constexpr (r == R::SEI) return FlagOp<F_I, true, F>(c, o);
  else if constexpr (r == R::STA) return Store<&Core6502::A, F>(c, o);
  else if constexpr (r == R::STX) return Store<&Core6502::X, F>(c, o);
  else if constexpr (r == R::STY) return Store<&Core6502::Y, F>(c, o);
  else if constexpr (r == R::TAX) return Transfer<&Core6502::A, &Core6502::X, F>(c, o);
  else if constexpr (r == R::TAY) return Transfer<&Core6502::A, &Core6502::Y, F>(c, o);
  else if constexpr (r == R::TSX) return TSX<F>(c, o);
  else if constexpr (r == R::TXA) return Transfer<&Core6502::X, &Core6502::A, F>(c, o);
  else if constexpr (r == R::TXS) return TXS<F>(c, o);
  else if constexpr (r == R::TYA) return Transfer<&Core6502::Y, &Core6502::A, F>(c, o);
  else if constexpr (r == R::INA) return StepRegister<&Core6502::A, 1, F>(c, o);
  else if constexpr (r == R::DEA) return StepRegister<&Core6502::A, -1, F>(c, o);
  else if constexpr (r == R::PHX) return Push<&Core6502::X, F>(c, o);
  else if constexpr (r == R::PHY) return Push<&Core6502::Y, F>(c, o);
  else if constexpr (r == R::PLX) return Pull<&Core6502::X, F>(c, o);
  else if constexpr (r == R::PLY) return Pull<&Core6502::Y, F>(c, o);
  else if constexpr (r == R::STZ) return STZ<F>(c, o);
  else if constexpr (r == R::TRB) return TRB<F>(c, o);
  else if constexpr (r == R::TSB) return TSB<F>(c, o);
  else if constexpr (r == R::BRA) return JMP<F>(c, o);
  else if constexpr (r == R::BBR) return BBRn(c, o, bit);
  else if constexpr (r == R::BBS) return BBSn(c, o, bit);
  else if constexpr (r == R::RMB) return RMBn<F>(c, o, bit);
  else if constexpr (r == R::SMB) return SMBn<F>(c, o, bit);
  else if constexpr (r == R::SLO) return SLO<F>(c, o);
  else if constexpr (r == R::RLA) return RLA<F>(c, o);
  else if constexpr (r == R::SRE) return SRE<F>(c, o);
  else if constexpr (r == R::RRA) return RRA<F>(c, o);
  else if constexpr (r == R::DCP) return DCP<F>(c, o);
  else if constexpr (r == R::INS) return INS<F>(c, o);
  else if constexpr (r == R::LXA) return LXA<F>(c, o);
  else if constexpr (r == R::SXA) return SXA<F>(c, o);
  else if constexpr (r == R::SAX) return SAX<F>(c, o);
  else if constexpr (r == R::AXA) return AXA<F>(c, o);
  else if constexpr (r == R::ANC) return ANC<F>(c, o);
  else if constexpr (r == R::SBX) return SBX<F>(c, o);
  else if constexpr (r == R::ARR) return ARR<F>(c, o);
  else static_assert(r == R::None, "routine without a function");
  // Reached only for R::None, the routine of an empty cell: nothing is executed and the result is
  // 0, a count that no filled row has as its base cycles.
  return 0;
}

}  // namespace kestrodyn::mos6502::grid

