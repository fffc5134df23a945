// The operand fetchers of the 6502's addressing modes, inline, reading their bytes in the processor's order.
#pragma once

// The operand fetchers, one per addressing mode. Each reads its operand bytes
// through PC in this order; the reads may have side effects, so the order is
// part of the behaviour. Every address wraps at $FFFF.

#include "mos6502/core6502.h"

namespace kestrodyn::mos6502 {

inline int64_t PagePenalty(int64_t base, int64_t ea) { return (base & 0xFF00) != (ea & 0xFF00) ? 1 : 0; }
inline int64_t SignedByte(int64_t b) { return b < 0x80 ? b : b - 0x100; }

inline Operand IMMEDIATE(Core6502& c) { return {true, c.FetchBytePC(), 0}; }
inline Operand IMPLIED(Core6502&) { return {true, 0, 0}; }
inline Operand ABSOLUTE(Core6502& c) { return {false, c.FetchWordPC(), 0}; }
inline Operand ABSOLUTE_X(Core6502& c) {
  const int64_t w = c.FetchWordPC();
  const int64_t ea = (w + c.X) & 0xFFFF;
  return {false, ea, PagePenalty(w, ea)};
}
inline Operand ABSOLUTE_Y(Core6502& c) {
  const int64_t w = c.FetchWordPC();
  const int64_t ea = (w + c.Y) & 0xFFFF;
  return {false, ea, PagePenalty(w, ea)};
}
inline Operand ZEROPAGE(Core6502& c) { return {false, c.FetchBytePC(), 0}; }
inline Operand ZEROPAGE_X(Core6502& c) { return {false, (c.FetchBytePC() + c.X) & 0xFF, 0}; }
inline Operand ZEROPAGE_Y(Core6502& c) { return {false, (c.FetchBytePC() + c.Y) & 0xFF, 0}; }
inline Operand INDIRECT(Core6502& c) { return {false, c.FetchWordAddr(c.FetchWordPC()), 0}; }
inline Operand INDIRECT_NMOS(Core6502& c) { return {false, c.FetchWordAddrNMOS(c.FetchWordPC()), 0}; }
inline Operand INDIRECT_X(Core6502& c) { return {false, c.FetchWordAddr((c.FetchWordPC() + c.X) & 0xFFFF), 0}; }
inline Operand INDIRECT_ZP(Core6502& c) { return {false, c.FetchWordZP(c.FetchBytePC()), 0}; }
inline Operand INDIRECT_ZP_X(Core6502& c) { return {false, c.FetchWordZP(c.FetchBytePC() + c.X), 0}; }
inline Operand INDIRECT_ZP_Y(Core6502& c) {
  const int64_t p = c.FetchWordZP(c.FetchBytePC());
  const int64_t ea = (p + c.Y) & 0xFFFF;
  return {false, ea, PagePenalty(p, ea)};
}
inline Operand RELATIVE(Core6502& c) {
  const int64_t b = c.FetchBytePC();
  return {false, (c.PC + SignedByte(b)) & 0xFFFF, 0};
}

// The bit branches' own fetcher: a zero-page address, then a branch target.
struct ZpRelative {
  int64_t addr;
  int64_t value;
  int64_t penalty;
};
inline ZpRelative ZP_RELATIVE(Core6502& c) {
  const int64_t z = c.FetchBytePC();
  const int64_t b = c.FetchBytePC();
  return {z, (c.PC + SignedByte(b)) & 0xFFFF, 0};
}

}  // namespace kestrodyn::mos6502
