// The 6502 and 65C02 instruction functions, templates instantiated once per addressing mode with its fetcher
// inlined.
#pragma once

// The instruction functions. Each is instantiated once per addressing mode
// that a table binds it to, so the mode's fetcher is inlined into it; the
// rows' Fetch fields name the same fetchers. Every function returns the
// row's cycles plus the fetcher's page-crossing penalty plus its own extras.

#include "mos6502/fetchers.h"
#include "mos6502/machine_state.h"

namespace kestrodyn::mos6502::ops {

// A literal operand is the value itself and causes no memory access. Otherwise m.value is an
// address, and the read may have side effects, so call this once per access the instruction makes.
inline int64_t Read(Core6502& c, const Operand& m) {
  return m.literal ? m.value : c.FetchByteAddr(m.value);
}

inline int64_t Done(const auto& o, const Operand& m) { return o.Cycles + m.penalty; }

// --- Loads, stores, transfers ---

template <int64_t Core6502::*R, MODE F>
int64_t Load(Core6502& c, const auto& o) {
  // The fetcher runs before the work because it reads the operand through PC and leaves PC at the
  // next instruction.
  const Operand m = F(c);
  c.*R = Read(c, m) & 0xFF;
  c.Set_nz(c.*R);
  return Done(o, m);
}
// Writes the register without touching the flags, unlike Load.
template <int64_t Core6502::*R, MODE F>
int64_t Store(Core6502& c, const auto& o) {
  const Operand m = F(c);
  c.StoreByteAddr(m.value, c.*R);
  return Done(o, m);
}
template <MODE F>
int64_t STZ(Core6502& c, const auto& o) {
  const Operand m = F(c);
  c.StoreByteAddr(m.value, 0);
  return Done(o, m);
}

template <int64_t Core6502::*From, int64_t Core6502::*To, MODE F>
int64_t Transfer(Core6502& c, const auto& o) {
  const Operand m = F(c);
  c.*To = c.*From;
  c.Set_nz(c.*To);
  return Done(o, m);
}
template <MODE F>
int64_t TSX(Core6502& c, const auto& o) {
  const Operand m = F(c);
  // SP is kept as a full address in page one, so X gets just its low byte: 0x1FB gives 0xFB.
  c.X = c.SP & 0xFF;
  c.Set_nz(c.X);
  return Done(o, m);
}
// A routine that moves its stack above the entry level ends at its own top.
template <MODE F>
int64_t TXS(Core6502& c, const auto& o) {
  const Operand m = F(c);
  // Rebuilds the page-one address that RTS compares with InitialSP: X = 0xFF gives 0x1FF. No flags
  // change.
  c.SP = 0x100 | (c.X & 0xFF);
  // With an entry level of 0x1F0 and X = 0xFF, InitialSP rises to 0x1FF, and RTS then halts at
  // that level. IgnoreStackFallouts makes the level follow SP downwards too.
  if (c.SP > c.InitialSP || c.IgnoreStackFallouts) c.InitialSP = c.SP;
  return Done(o, m);
}

// --- Stack ---

template <int64_t Core6502::*R, MODE F>
int64_t Push(Core6502& c, const auto& o) {
  const Operand m = F(c);
  c.Push(static_cast<uint64_t>(c.*R));
  return Done(o, m);
}
// The pushed status always has B and bit 5 set, as on the chip.
template <MODE F>
int64_t PHP(Core6502& c, const auto& o) {
  const Operand m = F(c);
  c.Push(static_cast<uint64_t>(c.P | F_B | F_R));
  return Done(o, m);
}
template <int64_t Core6502::*R, MODE F>
int64_t Pull(Core6502& c, const auto& o) {
  const Operand m = F(c);
  c.*R = static_cast<int64_t>(c.Pop() & 0xFF);
  c.Set_nz(c.*R);
  return Done(o, m);
}
template <MODE F>
int64_t PLP(Core6502& c, const auto& o) {
  const Operand m = F(c);
  // All eight pulled bits replace P, including B and bit 5.
  c.P = static_cast<int64_t>(c.Pop() & 0xFF);
  return Done(o, m);
}

// --- Flags ---

template <int64_t Mask, bool On, MODE F>
int64_t FlagOp(Core6502& c, const auto& o) {
  const Operand m = F(c);
  c.SetFlag(Mask, On);
  return Done(o, m);
}

// --- Logic and compare ---

template <MODE F>
int64_t AND(Core6502& c, const auto& o) {
  const Operand m = F(c);
  c.A = c.A & Read(c, m);
  c.Set_nz(c.A);
  return Done(o, m);
}
template <MODE F>
int64_t ORA(Core6502& c, const auto& o) {
  const Operand m = F(c);
  c.A = (c.A | Read(c, m)) & 0xFF;
  c.Set_nz(c.A);
  return Done(o, m);
}
template <MODE F>
int64_t EOR(Core6502& c, const auto& o) {
  const Operand m = F(c);
  c.A = (c.A ^ Read(c, m)) & 0xFF;
  c.Set_nz(c.A);
  return Done(o, m);
}

// Sets C when reg >= v, Z when they are equal and N from bit 7 of the difference; V is kept. For
// 0x10 against 0x20, d is -16, so C and Z are clear and N is set.
inline void Compare(Core6502& c, int64_t reg, int64_t v) {
  const int64_t d = reg - v;
  c.P = (c.P & ~(F_C | F_N | F_Z)) | static_cast<int64_t>(d >= 0) | (d & F_N) | (static_cast<int64_t>(d == 0) << 1);
}
template <int64_t Core6502::*R, MODE F>
int64_t CompareOp(Core6502& c, const auto& o) {
  const Operand m = F(c);
  Compare(c, c.*R, Read(c, m));
  return Done(o, m);
}

// --- Shifts and rotates: the implied mode works on A ---

template <MODE F, class Step>
inline int64_t Shift(Core6502& c, const auto& o, Step step) {
  const Operand m = F(c);
  // A literal operand marks the accumulator form, so the value comes from A and the result goes
  // back there instead of to memory.
  const int64_t v = m.literal ? c.A : c.FetchByteAddr(m.value);
  // The step sets C itself from the bit shifted out; N and Z then follow from the result.
  const int64_t r = step(v);
  c.Set_nz(r);
  if (m.literal)
    c.A = r;
  else
    c.StoreByteAddr(m.value, r);
  return Done(o, m);
}
template <MODE F>
int64_t ASL(Core6502& c, const auto& o) {
  return Shift<F>(c, o, [&c](int64_t v) {
    // Bit 7 goes to C before it is lost: 0x81 gives 0x02 with C set.
    c.SetFlag(F_C, (v & 0x80) != 0);
    return (v << 1) & 0xFE;
  });
}
template <MODE F>
int64_t LSR(Core6502& c, const auto& o) {
  return Shift<F>(c, o, [&c](int64_t v) {
    c.SetFlag(F_C, (v & 0x01) != 0);
    return v >> 1;
  });
}
template <MODE F>
int64_t ROL(Core6502& c, const auto& o) {
  return Shift<F>(c, o, [&c](int64_t v) {
    // The old carry has to enter bit 0 before SetFlag overwrites it: 0x80 with C clear gives 0x00
    // and C set.
    const int64_t r = ((v << 1) | c.Flag(F_C)) & 0xFF;
    c.SetFlag(F_C, (v & 0x80) != 0);
    return r;
  });
}
template <MODE F>
int64_t ROR(Core6502& c, const auto& o) {
  return Shift<F>(c, o, [&c](int64_t v) {
    // The old carry enters bit 7 first, then bit 0 becomes the new one: 0x01 with C set gives 0x80
    // and C stays set.
    const int64_t r = (v >> 1) | (c.Test(F_C) ? 0x80 : 0);
    c.SetFlag(F_C, (v & 0x01) != 0);
    return r;
  });
}

// --- Increments and decrements ---

template <int Delta, MODE F>
int64_t StepMemory(Core6502& c, const auto& o) {
  const Operand m = F(c);
  // The mask wraps both ways, 0xFF + 1 to 0x00 and 0x00 - 1 to 0xFF. C is not changed, so no carry
  // shows the wrap.
  const int64_t r = (c.FetchByteAddr(m.value) + Delta) & 0xFF;
  c.StoreByteAddr(m.value, r);
  c.Set_nz(r);
  return Done(o, m);
}
template <int64_t Core6502::*R, int Delta, MODE F>
int64_t StepRegister(Core6502& c, const auto& o) {
  const Operand m = F(c);
  c.*R = (c.*R + Delta) & 0xFF;
  c.Set_nz(c.*R);
  return Done(o, m);
}

// --- Branches and jumps ---

template <int64_t Mask, bool When, MODE F>
int64_t Branch(Core6502& c, const auto& o) {
  const Operand m = F(c);
  // The fetcher has already worked out the target and moved PC past the operand, so a branch not
  // taken simply falls through. A taken one costs one cycle more.
  if (c.Test(Mask) == When) {
    c.PC = m.value;
    return Done(o, m) + 1;
  }
  return Done(o, m);
}
// Also the 65C02's unconditional branch: the fetcher gives the target.
template <MODE F>
int64_t JMP(Core6502& c, const auto& o) {
  const Operand m = F(c);
  c.PC = m.value;
  return Done(o, m);
}

template <MODE F>
int64_t BIT(Core6502& c, const auto& o) {
  const Operand m = F(c);
  const int64_t v = Read(c, m);
  // Z tests A against the operand without changing A. Only a memory operand also copies its bits 7
  // and 6 to N and V: with A = 0x01 and 0xC0 in memory, all three flags are set.
  c.SetFlag(F_Z, (c.A & v) == 0);
  if (!m.literal) {
    c.SetFlag(F_N, (v & 0x80) != 0);
    c.SetFlag(F_V, (v & 0x40) != 0);
  }
  return Done(o, m);
}

template <MODE F>
int64_t NOP(Core6502& c, const auto& o) {
  // The fetcher still runs, so PC skips the operand bytes and a page-crossing penalty is counted.
  return Done(o, F(c));
}

// Calls meet native code here: a shim, the ROM hook or the skipped disk call.
template <MODE F>
int64_t JSR(Core6502& c, const auto& o) {
  const Operand m = F(c);
  const int64_t ea = m.value;
  // A shim found for the address runs after BeforeNativeCall.
  if (!c.shim.empty()) {
    // Shims are tried before the ROM hook. Their own cycles are added to the row's, and no return
    // address is pushed here, as PC already stands after the call.
    const auto [found, cycles] = c.IsCallShimmable(ea);
    if (found) return cycles + Done(o, m);
  }
  if (c.ROM) {
    // Runs ahead of every ROM hook attempt, even when the hook then declines and the call goes on
    // as an ordinary JSR.
    c.BeforeNativeCall();
    if (c.ROM(ea, c.Int, false)) return Done(o, m);
  }
  if (ea == 0xBF00 && c.UseProDOS) {
    // A ProDOS call is followed by a command byte and a two-byte parameter list address, which are
    // stepped over: a JSR at 0x2000 goes on at 0x2006.
    c.PC = (c.PC + 3) & 0xFFFF;
    return Done(o, m);
  }
  // The pushed address is the last byte of the JSR, and RTS adds the one back. From 0x0300, PC is
  // 0x0303 and 0x0302 is pushed, high byte first so that the low byte is popped first.
  const int64_t ret = (c.PC - 1) & 0xFFFF;
  c.Push(static_cast<uint64_t>(ret >> 8));
  c.Push(static_cast<uint64_t>(ret & 0xFF));
  c.PC = ea;
  return Done(o, m);
}

// Decides whether RTS, RTI and BRK may end the run: in this mode they act on the stack and vectors
// instead of halting.
inline bool PureBoot(const Core6502& c) { return machine::PBState(c.MemIndex); }

template <MODE F>
int64_t RTS(Core6502& c, const auto& o) {
  const Operand m = F(c);
  // At the entry level there is no return address from this run to pop, so RTS ends the run and
  // leaves SP alone.
  if (c.SP == c.InitialSP && !PureBoot(c)) {
    c.Halt();
    return Done(o, m);
  }
  const int64_t lo = static_cast<int64_t>(c.Pop() & 0xFF);
  const int64_t hi = static_cast<int64_t>(c.Pop() & 0xFF);
  // Adds the one that JSR left out, wrapping at 0xFFFF.
  c.PC = (lo + 256 * hi + 1) & 0xFFFF;
  return Done(o, m);
}
template <MODE F>
int64_t RTI(Core6502& c, const auto& o) {
  const Operand m = F(c);
  if (c.SP > c.InitialSP && !PureBoot(c)) {
    c.Halt();
    return Done(o, m);
  }
  c.P = static_cast<int64_t>(c.Pop() & 0xFF);
  const int64_t lo = static_cast<int64_t>(c.Pop() & 0xFF);
  const int64_t hi = static_cast<int64_t>(c.Pop() & 0xFF);
  // Taken as pulled, without the one that RTS adds, because BRK pushes the exact address to resume
  // at.
  c.PC = lo + 256 * hi;
  return Done(o, m);
}
// Outside pure-boot mode BRK ends the run; otherwise it is the chip's BRK,
// which masks interrupts (and on the 65C02 leaves decimal mode).
template <MODE F>
int64_t BRK(Core6502& c, const auto& o) {
  const Operand m = F(c);
  if (!PureBoot(c)) {
    c.Halt();
    return Done(o, m);
  }
  // Skips the byte after the opcode: for a BRK at 0x0300 with an implied operand, PC is 0x0301 and
  // 0x0302 is pushed.
  const int64_t ret = (c.PC + 1) & 0xFFFF;
  c.Push(static_cast<uint64_t>(ret >> 8));
  c.Push(static_cast<uint64_t>(ret & 0xFF));
  c.Push(static_cast<uint64_t>(c.P | F_B | F_R));
  c.SetFlag(F_I, true);
  if (c.IsCMOS()) c.SetFlag(F_D, false);
  c.PC = c.FetchWordAddr(0xFFFE);
  return Done(o, m);
}

// --- Arithmetic ---

// The binary sum r + m + carry: sets C and V and returns the 9-bit sum.
// V is set when both operands have one sign and the sum's low byte the other.
inline int64_t BinaryAdd(Core6502& c, int64_t r, int64_t m, int64_t carry) {
  const int64_t s = r + m + carry;
  // 0x50 + 0x50 = 0xA0: the operands agree in bit 7 and the sum differs, so v is 0x80, and the
  // shift below moves it to V's bit 6. With byte operands the sum is at most 0x1FF, so s >> 8 is
  // just the carry bit.
  const int64_t v = ~(r ^ m) & (r ^ s) & 0x80;
  c.P = (c.P & ~(F_C | F_V)) | (s >> 8) | (v >> 1);
  return s;
}

inline void DoADC(Core6502& c, int64_t M) {
  if (!c.Test(F_D)) [[likely]] {
    c.A = BinaryAdd(c, c.A, M, c.Flag(F_C)) & 0xFF;
    c.Set_nz(c.A);
    return;
  }
  const int64_t A = c.A;
  // In decimal mode, V can be set only when both operands have the same sign bit; the range checks
  // on t below may still clear it.
  bool v = ((A ^ M) & 0x80) == 0;
  const int64_t carry = c.Flag(F_C);
  int64_t result;
  int64_t lo = (A & 0x0F) + (M & 0x0F) + carry;
  // Adding 6 turns a digit above 9 into a decimal digit plus a carry to the tens: 9 + 5 = 14
  // becomes 0x14.
  if (lo >= 10) lo = ((lo + 6) & 0x0F) | 0x10;
  // Decimal 58 + 46 with carry: lo is 0x15 and t is 0xA5, so C is set and 0xA5 + 0x60 = 0x105
  // leaves 0x05 in A, for 105.
  const int64_t t = (A & 0xF0) + (M & 0xF0) + lo;
  if (t < 0xA0) {
    c.SetFlag(F_C, false);
    if (t < 0x80) v = false;
    result = t;
  } else {
    c.SetFlag(F_C, true);
    if (t >= 0x180) v = false;
    result = t + 0x60;
  }
  c.SetFlag(F_V, v);
  c.A = result & 0xFF;
  c.Set_nz(c.A);
}

inline void DoSBC(Core6502& c, int64_t M) {
  if (!c.Test(F_D)) [[likely]] {
    // Subtracts by adding the complement, with C set meaning no borrow: 0x05 - 0x03 with C set is
    // 0x05 + 0xFC + 1 = 0x102, so A is 0x02 and C stays set.
    c.A = BinaryAdd(c, c.A, 0xFF - M, c.Flag(F_C)) & 0xFF;
    c.Set_nz(c.A);
    return;
  }
  const int64_t A = c.A;
  bool v = ((A ^ M) & 0x80) != 0;
  const int64_t carry = c.Flag(F_C);
  int64_t result;
  // 0x10 or more means the low digit needs no borrow. For decimal 42 - 13 with C set, a is 0x0F,
  // so lo is 9 and h is 0; t is then 0x120 and A becomes 0x29.
  const int64_t a = (A & 0x0F) + 0x0F - (M & 0x0F) + carry;
  int64_t lo, h;
  if (a >= 0x10) {
    lo = a - 0x10;
    h = 0x10;
  } else {
    lo = a - 6;
    h = 0;
  }
  const int64_t t = (A & 0xF0) + 0xF0 - (M & 0xF0) + h;
  if (t >= 0x100) {
    c.SetFlag(F_C, true);
    if (t >= 0x180) v = false;
    result = lo + t;
  } else {
    c.SetFlag(F_C, false);
    if (t < 0x80) v = false;
    // Taking off 0x60 corrects the tens digit after a borrow: decimal 10 - 20 with C set has t =
    // 0xF0 and lo = 0, giving 0x90 with C clear.
    result = lo + t - 0x60;
  }
  c.SetFlag(F_V, v);
  c.A = result & 0xFF;
  c.Set_nz(c.A);
}

template <MODE F>
int64_t ADC(Core6502& c, const auto& o) {
  const Operand m = F(c);
  DoADC(c, Read(c, m));
  return Done(o, m);
}
template <MODE F>
int64_t SBC(Core6502& c, const auto& o) {
  const Operand m = F(c);
  DoSBC(c, Read(c, m));
  return Done(o, m);
}

// --- Undocumented NMOS operations ---

template <MODE F>
int64_t SLO(Core6502& c, const auto& o) {
  const Operand m = F(c);
  const int64_t v = c.FetchByteAddr(m.value);
  c.SetFlag(F_C, (v & 0x80) != 0);
  const int64_t r = ((v << 1) & 0xFE) | c.A;
  c.Set_nz(r);
  c.StoreByteAddr(m.value, r);
  c.A = r;
  return Done(o, m);
}
template <MODE F>
int64_t RLA(Core6502& c, const auto& o) {
  const Operand m = F(c);
  const int64_t v = c.FetchByteAddr(m.value);
  // The rotate uses the old carry, so it comes before SetFlag. Memory gets the rotated byte, while
  // A and the flags N and Z get its AND with A.
  const int64_t w = ((v << 1) | c.Flag(F_C)) & 0xFF;
  c.SetFlag(F_C, (v & 0x80) != 0);
  c.StoreByteAddr(m.value, w);
  c.A &= w;
  c.Set_nz(c.A);
  return Done(o, m);
}
template <MODE F>
int64_t SRE(Core6502& c, const auto& o) {
  const Operand m = F(c);
  const int64_t v = c.FetchByteAddr(m.value);
  c.SetFlag(F_C, (v & 0x01) != 0);
  // Memory receives the shifted byte; A is then XORed with it, and N and Z describe A, not the
  // memory.
  const int64_t w = v >> 1;
  c.StoreByteAddr(m.value, w);
  c.A = (c.A ^ w) & 0xFF;
  c.Set_nz(c.A);
  return Done(o, m);
}
template <MODE F>
int64_t RRA(Core6502& c, const auto& o) {
  const Operand m = F(c);
  const int64_t v = c.FetchByteAddr(m.value);
  const int64_t w = (v >> 1) | (c.Test(F_C) ? 0x80 : 0);
  // The bit rotated out becomes the carry into DoADC: memory 0x01 with C clear stores 0x00 and
  // adds 0 + 1 to A. Decimal mode applies to that addition.
  c.SetFlag(F_C, (v & 0x01) != 0);
  c.StoreByteAddr(m.value, w);
  DoADC(c, w);
  return Done(o, m);
}
template <MODE F>
int64_t DCP(Core6502& c, const auto& o) {
  const Operand m = F(c);
  const int64_t w = (c.FetchByteAddr(m.value) - 1) & 0xFF;
  c.StoreByteAddr(m.value, w);
  // The flags come from comparing A with the decremented byte; A itself is unchanged. A byte of
  // 0x00 wraps to 0xFF first.
  Compare(c, c.A, w);
  return Done(o, m);
}
template <MODE F>
int64_t INS(Core6502& c, const auto& o) {
  const Operand m = F(c);
  const int64_t w = (c.FetchByteAddr(m.value) + 1) & 0xFF;
  c.StoreByteAddr(m.value, w);
  // Subtracts the byte already incremented and stored, using the carry as it was before the
  // instruction and honouring decimal mode.
  DoSBC(c, w);
  return Done(o, m);
}
// A memory operand is read twice: once for A, once for X.
template <MODE F>
int64_t LXA(Core6502& c, const auto& o) {
  const Operand m = F(c);
  if (m.literal) {
    c.A = c.X = m.value & 0xFF;
  } else {
    c.A = c.FetchByteAddr(m.value);
    c.X = c.FetchByteAddr(m.value);
  }
  c.Set_nz(c.A);
  return Done(o, m);
}
template <MODE F>
int64_t SXA(Core6502& c, const auto& o) {
  const Operand m = F(c);
  // A, X and the flags are left as they were.
  c.StoreByteAddr(m.value, (c.A & c.X) & 0xFF);
  return Done(o, m);
}
template <MODE F>
int64_t SAX(Core6502& c, const auto& o) {
  const Operand m = F(c);
  // Uses the high byte of the final address plus one as a further mask: at 0x1234 it is 0x13, and
  // in page 0xFF it wraps to 0, so zero is stored.
  const int64_t h = ((m.value >> 8) + 1) & 0xFF;
  c.StoreByteAddr(m.value, c.A & c.X & h);
  return Done(o, m);
}
template <MODE F>
int64_t AXA(Core6502& c, const auto& o) {
  const Operand m = F(c);
  c.A = (Read(c, m) & c.X) & 0xFF;
  c.Set_nz(c.A);
  return Done(o, m);
}
template <MODE F>
int64_t ANC(Core6502& c, const auto& o) {
  const Operand m = F(c);
  c.A &= Read(c, m);
  c.Set_nz(c.A);
  // Copies N into C, so it has to follow Set_nz.
  c.SetFlag(F_C, c.Test(F_N));
  return Done(o, m);
}
template <MODE F>
int64_t SBX(Core6502& c, const auto& o) {
  const Operand m = F(c);
  const int64_t s = BinaryAdd(c, c.X, 0xFF - Read(c, m), 0);
  c.X = s & 0xFF;
  c.Set_nz(c.X);
  return Done(o, m);
}
template <MODE F>
int64_t ARR(Core6502& c, const auto& o) {
  const Operand m = F(c);
  c.A &= Read(c, m);
  // The AND comes first, then a rotate through the old carry. C and V are taken from the result
  // instead of the bit shifted out: r = 0x40 sets both.
  const int64_t r = (c.A >> 1) | (c.Test(F_C) ? 0x80 : 0);
  c.A = r;
  c.Set_nz(r);
  c.SetFlag(F_C, (r & 0x40) != 0);
  c.SetFlag(F_V, (((r >> 6) ^ (r >> 5)) & 1) != 0);
  return Done(o, m);
}

// --- 65C02 bit instructions ---

template <MODE F>
int64_t TRB(Core6502& c, const auto& o) {
  const Operand m = F(c);
  const int64_t v = c.FetchByteAddr(m.value);
  // Z reflects the bits shared with A before the write. The store then clears them: 0xF0 with A =
  // 0x30 becomes 0xC0.
  c.SetFlag(F_Z, (c.A & v) == 0);
  c.StoreByteAddr(m.value, v & (0xFF - c.A));
  return Done(o, m);
}
template <MODE F>
int64_t TSB(Core6502& c, const auto& o) {
  const Operand m = F(c);
  const int64_t v = c.FetchByteAddr(m.value);
  c.SetFlag(F_Z, (c.A & v) == 0);
  c.StoreByteAddr(m.value, v | c.A);
  return Done(o, m);
}

// The bit branches take their own zero-page-relative operand, not the row's.
inline int64_t BBSn(Core6502& c, const auto& o, unsigned bit) {
  // Both operand bytes are read before the test, so the target counts from the next instruction
  // and PC is right when the branch is not taken. The flags are untouched.
  const ZpRelative z = ZP_RELATIVE(c);
  if ((c.FetchByteAddr(z.addr) >> bit) & 1) c.PC = z.value;
  return o.Cycles + z.penalty;
}
inline int64_t BBRn(Core6502& c, const auto& o, unsigned bit) {
  const ZpRelative z = ZP_RELATIVE(c);
  if (!((c.FetchByteAddr(z.addr) >> bit) & 1)) c.PC = z.value;
  return o.Cycles + z.penalty;
}
template <MODE F>
inline int64_t SMBn(Core6502& c, const auto& o, unsigned bit) {
  const Operand m = F(c);
  // Reads and writes the same address once each and changes no flags; bit must be 0 to 7.
  c.StoreByteAddr(m.value, c.FetchByteAddr(m.value) | (1 << bit));
  return Done(o, m);
}
template <MODE F>
inline int64_t RMBn(Core6502& c, const auto& o, unsigned bit) {
  const Operand m = F(c);
  // For bit 3 the mask is 0xFF - 0x08 = 0xF7, which clears that bit and keeps the other seven.
  c.StoreByteAddr(m.value, c.FetchByteAddr(m.value) & (0xFF - (1 << bit)));
  return Done(o, m);
}

}  // namespace kestrodyn::mos6502::ops
