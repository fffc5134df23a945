/*
 * Runs single instructions on a 6502 or 65C02 core and compares registers, flags, memory and cycle
 * counts with expected values. The table tests pass each case to Run, which builds a new core,
 * fills memory and lets Step place and execute the code. Calls, returns, shims and interrupts are
 * driven by hand instead, because their results also depend on the stack, on InitialSP and on the
 * global PBState flag. Cores are new for each case or test, but the machine's memory is shared and
 * outlives them, so a test has to set up the cells whose values it relies on.
 */
#include <gtest/gtest.h>

#include "core/settings/settings.h"
#include "mos6502/core6502.h"
#include "mos6502/test_machine.h"

namespace kestrodyn::mos6502 {
namespace {

// Marks a result that a case does not check. No byte, flag set or address is negative, so it
// cannot be mistaken for a real expectation.
constexpr int64_t Any = -1;

// One instruction at $0300 with the given registers and memory.
struct Case {
  const char* name;
  bool cmos;
  std::vector<uint64_t> code;
  // Register values before the instruction; p is the whole status byte.
  int64_t a, x, y, p;
  // Address and byte pairs written before the code is placed.
  std::vector<std::pair<int, uint64_t>> memory;
  // wantCycles has no Any: the cycle count is compared in every case.
  int64_t wantA, wantX, wantP, wantCycles, wantPC;
  // Address and byte expected afterwards. The default's Any in the second half turns the check
  // off, whatever the address.
  std::pair<int, int64_t> wantMemory = {0, Any};
};

class InstructionTest : public ::testing::Test {
 protected:
  void Run(const Case& c) {
    // The program counter is passed as 0 because Step sets it to the code's address before
    // executing.
    auto cpu = c.cmos ? NewCore65C02(&m, c.a, c.x, c.y, 0, c.p, 0x1FF) : NewCore6502(&m, c.a, c.x, c.y, 0, c.p, 0x1FF);
    for (const auto& [addr, v] : c.memory) m.Poke(addr, {v});
    const int64_t cycles = Step(*cpu, m, c.code);
    if (c.wantA != Any) {
      EXPECT_EQ(cpu->A, c.wantA) << c.name;
    }
    if (c.wantX != Any) {
      EXPECT_EQ(cpu->X, c.wantX) << c.name;
    }
    // The status is compared as a whole byte, so a flag the instruction must leave alone belongs
    // in both p and wantP. SMB7, for example, starts and ends with 0x5A.
    if (c.wantP != Any) {
      EXPECT_EQ(cpu->P, c.wantP) << c.name;
    }
    EXPECT_EQ(cycles, c.wantCycles) << c.name;
    if (c.wantPC != Any) {
      EXPECT_EQ(cpu->PC, c.wantPC) << c.name;
    }
    if (c.wantMemory.second != Any) {
      EXPECT_EQ(static_cast<int64_t>(m.Peek(c.wantMemory.first)), c.wantMemory.second) << c.name;
    }
  }
  // Shared to avoid building a memory map per test; bytes poked by one case are still there for
  // the next.
  TestMachine& m = SharedMachine();
};

TEST_F(InstructionTest, Documented) {
  // Indexed rows add the register to the operand: 0x12F0 + 0x20 = 0x1310, in the next page. Branch
  // targets count from the following instruction: 0x302 + 0x7F = 0x381. The two JMP (ind) rows
  // share a pointer at 0x12FF: the 65C02 takes the high byte from 0x1300 and reaches 0x1234, while
  // NMOS stays in the page, takes it from 0x1200 and reaches 0x5634.
  const Case cases[] = {
      {"LDA #0 keeps C and V", true, {0xA9, 0x00}, 5, 0, 0, 0x41, {}, 0, Any, 0x43, 2, 0x302},
      {"LDA #$80", true, {0xA9, 0x80}, 0, 0, 0, 0x02, {}, 0x80, Any, 0x80, 2, 0x302},
      {"CMP less", true, {0xC9, 0x20}, 0x10, 0, 0, 0, {}, 0x10, Any, 0x80, 2, Any},
      {"CMP equal", true, {0xC9, 0x10}, 0x10, 0, 0, 0, {}, 0x10, Any, 0x03, 2, Any},
      {"ASL A", true, {0x0A}, 0x80, 0, 0, 0, {}, 0, Any, 0x03, 2, 0x301},
      {"LSR A clears N", true, {0x4A}, 0x01, 0, 0, 0x80, {}, 0, Any, 0x03, 2, Any},
      {"ROR zp with carry", true, {0x66, 0x10}, 0, 0, 0, 0x01, {{0x10, 0x01}}, Any, Any, 0x81, 5, Any, {0x10, 0x80}},
      {"BIT # only Z", true, {0x89, 0xC0}, 0, 0, 0, 0x00, {}, Any, Any, 0x02, 2, Any},
      {"BIT zp sets N V", true, {0x24, 0x10}, 0xFF, 0, 0, 0x00, {{0x10, 0xC0}}, Any, Any, 0xC0, 3, Any},
      {"STA abs,x crossing", true, {0x9D, 0xF0, 0x12}, 0x55, 0x20, 0, 0, {}, Any, Any, Any, 6, Any, {0x1310, 0x55}},
      {"LDA abs,x crossing", true, {0xBD, 0xF0, 0x12}, 0, 0x20, 0, 0, {{0x1310, 0x7F}}, 0x7F, Any, 0, 5, Any},
      {"ASL abs,x crossing", true, {0x1E, 0xF0, 0x12}, 0, 0x20, 0, 0, {{0x1310, 0x01}}, Any, Any, 0, 8, Any, {0x1310, 2}},
      {"BCC taken across page", true, {0x90, 0x7F}, 0, 0, 0, 0, {}, Any, Any, Any, 3, 0x381},
      {"BCC not taken", true, {0x90, 0x10}, 0, 0, 0, 0x01, {}, Any, Any, Any, 2, 0x302},
      {"BRA", true, {0x80, 0x10}, 0, 0, 0, 0, {}, Any, Any, Any, 2, 0x312},
      {"DEC $00", true, {0xC6, 0x10}, 0, 0, 0, 0, {{0x10, 0x00}}, Any, Any, 0x80, 5, Any, {0x10, 0xFF}},
      {"INC $FF", true, {0xE6, 0x10}, 0, 0, 0, 0, {{0x10, 0xFF}}, Any, Any, 0x02, 5, Any, {0x10, 0x00}},
      {"INA", true, {0x1A}, 0xFF, 0, 0, 0, {}, 0, Any, 0x02, 2, Any},
      {"JMP (abs,x)", true, {0x7C, 0x00, 0x20}, 0, 4, 0, 0, {{0x2004, 0x34}, {0x2005, 0x12}}, Any, Any, Any, 6, 0x1234},
      {"JMP (ind) 65C02", true, {0x6C, 0xFF, 0x12}, 0, 0, 0, 0, {{0x12FF, 0x34}, {0x1300, 0x12}, {0x1200, 0x56}}, Any, Any, Any, 5, 0x1234},
      {"JMP (ind) NMOS", false, {0x6C, 0xFF, 0x12}, 0, 0, 0, 0, {{0x12FF, 0x34}, {0x1300, 0x12}, {0x1200, 0x56}}, Any, Any, Any, 5, 0x5634},
      {"STZ abs", true, {0x9C, 0x34, 0x12}, 0, 0, 0, 0, {{0x1234, 9}}, Any, Any, Any, 4, 0x303, {0x1234, 0}},
      {"STZ abs,x", true, {0x9E, 0x34, 0x12}, 0, 1, 0, 0, {{0x1235, 9}}, Any, Any, Any, 5, 0x303, {0x1235, 0}},
      {"STZ abs,x crossing", true, {0x9E, 0xFF, 0x12}, 0, 1, 0, 0, {}, Any, Any, Any, 6, 0x303, {0x1300, 0}},
      {"DEC abs", true, {0xCE, 0x00, 0x20}, 0, 0, 0, 0, {{0x2000, 2}}, Any, Any, Any, 6, 0x303},
      {"hlt 65C02 steps over a byte", true, {0x02, 0xEE}, 0, 0, 0, 0, {}, Any, Any, Any, 2, 0x302},
      {"hlt NMOS runs on", false, {0x02}, 0, 0, 0, 0, {}, Any, Any, Any, 2, 0x301},
      {"nop $5C reads only its operand", true, {0x5C, 0x00, 0xC0}, 0, 0, 0, 0, {}, Any, Any, Any, 8, 0x303},
      {"empty 65C02 opcode", true, {0x4B}, 0, 0, 0, 0, {}, Any, Any, Any, 0, 0x301},
      {"PHP sets B and bit 5", true, {0x08}, 0, 0, 0, 0x00, {}, Any, Any, 0, 3, Any, {0x1FF, 0x30}},
  };
  for (const Case& c : cases) Run(c);
}

TEST_F(InstructionTest, Undocumented) {
  // Combined operations change memory first and then use the result. RRA rotates 0x02 with carry
  // set to 0x81, which clears carry, then adds: 0x01 + 0x81 = 0x82. SAX stores A & X & (high
  // address byte + 1), so 0x1310 gets 0x14 and page 0xFF wraps to 0. ARR takes carry from bit 6 of
  // its result and V from bit 6 xor bit 5: 0x20 gives V without carry. TSB and TRB set Z from A &
  // the old memory byte.
  const Case cases[] = {
      {"SLO", false, {0x07, 0x10}, 0x01, 0, 0, 0, {{0x10, 0x81}}, 0x03, Any, 0x01, 5, Any, {0x10, 0x03}},
      {"RLA", false, {0x27, 0x10}, 0x0F, 0, 0, 0x01, {{0x10, 0x80}}, 0x01, Any, 0x01, 5, Any, {0x10, 0x01}},
      {"SRE", false, {0x47, 0x10}, 0xFF, 0, 0, 0, {{0x10, 0x03}}, 0xFE, Any, 0x81, 5, Any, {0x10, 0x01}},
      {"RRA", false, {0x67, 0x10}, 0x01, 0, 0, 0x01, {{0x10, 0x02}}, 0x82, Any, 0x80, 5, Any, {0x10, 0x81}},
      {"INS", false, {0xE7, 0x10}, 0x05, 0, 0, 0x01, {{0x10, 0xFF}}, 0x05, Any, 0x01, 5, Any, {0x10, 0x00}},
      {"DCP below", false, {0xC7, 0x10}, 0xFE, 0, 0, 0, {{0x10, 0x00}}, 0xFE, Any, 0x80, 5, Any, {0x10, 0xFF}},
      {"DCP equal", false, {0xC7, 0x10}, 0xFF, 0, 0, 0, {{0x10, 0x00}}, 0xFF, Any, 0x03, 5, Any, {0x10, 0xFF}},
      {"LXA zp", false, {0xA7, 0x10}, 0, 0, 0, 0, {{0x10, 0x80}}, 0x80, 0x80, 0x80, 3, Any},
      {"SXA abs", false, {0x8F, 0x34, 0x12}, 0xF0, 0x3C, 0, 0, {}, Any, Any, Any, 4, 0x303, {0x1234, 0x30}},
      {"SAX abs,y", false, {0x9F, 0x00, 0x13}, 0xFF, 0xFF, 0x10, 0, {}, Any, Any, Any, 5, Any, {0x1310, 0x14}},
      {"SAX page $FF", false, {0x9F, 0x00, 0xFF}, 0xFF, 0xFF, 0x10, 0, {}, Any, Any, Any, 5, Any, {0xFF10, 0x00}},
      {"AXA", false, {0x8B, 0xF0}, 0x55, 0x3C, 0, 0, {}, 0x30, Any, 0, 2, Any},
      {"ANC", false, {0x0B, 0x80}, 0xFF, 0, 0, 0, {}, 0x80, Any, 0x81, 2, Any},
      {"SBX to $FF", false, {0xCB, 0x05}, 0, 0x05, 0, 0x01, {}, Any, 0xFF, 0x80, 2, Any},
      {"SBX to 0", false, {0xCB, 0x04}, 0, 0x05, 0, 0x00, {}, Any, 0x00, 0x03, 2, Any},
      {"ARR C set", true, {0x6B, 0xFF}, 0xFF, 0, 0, 0x01, {}, 0xFF, Any, 0x81, 2, Any},
      {"ARR C clear", true, {0x6B, 0xFF}, 0xFF, 0, 0, 0x00, {}, 0x7F, Any, 0x01, 2, Any},
      {"ARR V", true, {0x6B, 0x40}, 0xFF, 0, 0, 0x00, {}, 0x20, Any, 0x40, 2, Any},
      {"SBX on 65C02", true, {0xCB, 0x04}, 0, 0x05, 0, 0x00, {}, Any, 0x00, 0x03, 2, Any},
      {"DCP abs,y on 65C02", true, {0xDB, 0x00, 0x20}, 0xFF, 0, 0, 0, {{0x2000, 0}}, Any, Any, 0x03, 7, 0x303},
      {"TSB", true, {0x04, 0x10}, 0x01, 0, 0, 0x01, {{0x10, 0x02}}, Any, Any, 0x03, 5, Any, {0x10, 0x03}},
      {"TRB", true, {0x14, 0x10}, 0x0F, 0, 0, 0x03, {{0x10, 0x3C}}, Any, Any, 0x01, 5, Any, {0x10, 0x30}},
      {"BBS3 taken", true, {0xBF, 0x10, 0x10}, 0, 0, 0, 0, {{0x10, 0x08}}, Any, Any, 0, 5, 0x313},
      {"BBR3 not taken", true, {0x3F, 0x10, 0x10}, 0, 0, 0, 0, {{0x10, 0x08}}, Any, Any, 0, 5, 0x303},
      {"SMB7", true, {0xF7, 0x10}, 0, 0, 0, 0x5A, {{0x10, 0x00}}, Any, Any, 0x5A, 5, Any, {0x10, 0x80}},
      {"RMB0", true, {0x07, 0x10}, 0, 0, 0, 0x5A, {{0x10, 0xFF}}, Any, Any, 0x5A, 5, Any, {0x10, 0xFE}},
  };
  for (const Case& c : cases) Run(c);
}

class CallTest : public InstructionTest {
 protected:
  // PBState is global, so a test that switches it on would otherwise change how RTS and BRK behave
  // in the tests after it.
  void TearDown() override { settings::PBState[0].store(false); }
};

TEST_F(CallTest, JsrAndRts) {
  auto cpu = NewCore65C02(&m, 0, 0, 0, 0, 0, 0x1FF);
  cpu->InitialSP = 0x1FF;
  // JSR pushes the address of its own last byte, 0x302, high byte first; RTS adds 1 and resumes at
  // 0x303. The stack pointer is then below InitialSP, so that RTS is an ordinary return.
  EXPECT_EQ(Step(*cpu, m, {0x20, 0x00, 0x20}), 6);
  EXPECT_EQ(cpu->PC, 0x2000);
  EXPECT_EQ(m.Peek(0x1FF), 0x03u);
  EXPECT_EQ(m.Peek(0x1FE), 0x02u);
  EXPECT_EQ(Step(*cpu, m, {0x60}, 0x2000), 6);
  EXPECT_EQ(cpu->PC, 0x303);
  EXPECT_FALSE(cpu->Halted);

  // A return at the run's own entry level ends the run.
  cpu->InitialSP = 0x1F8;
  cpu->SP = 0x1F8;
  // With the stack pointer at InitialSP nothing is pulled: the pointer stays and PC merely passes
  // the one-byte opcode.
  Step(*cpu, m, {0x60}, 0x2000);
  EXPECT_TRUE(cpu->Halted);
  EXPECT_EQ(cpu->SP, 0x1F8);
  EXPECT_EQ(cpu->PC, 0x2001);
  // Two bytes below the entry level there is still a return address to pull: 0x4010, plus 1, gives
  // 0x4011.
  cpu->SP = 0x1F6;
  m.Poke(0x1F7, {0x10, 0x40});
  Step(*cpu, m, {0x60}, 0x2000);
  EXPECT_EQ(cpu->PC, 0x4011);

  // With PBState on, the same RTS at entry level no longer halts but pulls through the wrap, from
  // 0x100 and 0x101.
  settings::PBState[0].store(true);
  cpu->SP = 0x1FF;
  cpu->InitialSP = 0x1FF;
  m.Poke(0x100, {0x10});
  m.Poke(0x101, {0x40});
  Step(*cpu, m, {0x60}, 0x2000);
  EXPECT_FALSE(cpu->Halted);
  EXPECT_EQ(cpu->SP, 0x101) << "the pointer wraps from $1FF to $100";
}

TEST_F(CallTest, Rti) {
  auto cpu = NewCore65C02(&m, 0, 0, 0, 0, 0, 0x1FF);
  cpu->InitialSP = 0x1F0;
  cpu->SP = 0x1F0;
  // RTI pulls status, low byte, high byte, and does not add 1 to the address. Unlike RTS, it still
  // returns when the pointer equals InitialSP; it halts only above it, as with 0x1F1 over 0x1F0
  // below.
  m.Poke(0x1F1, {0xC3, 0x00, 0x40});
  Step(*cpu, m, {0x40});
  EXPECT_FALSE(cpu->Halted);
  EXPECT_EQ(cpu->P, 0xC3);
  EXPECT_EQ(cpu->PC, 0x4000);
  cpu->SP = 0x1F1;
  Step(*cpu, m, {0x40});
  EXPECT_TRUE(cpu->Halted);
  EXPECT_EQ(cpu->SP, 0x1F1);
}

TEST_F(CallTest, Shims) {
  auto cpu = NewCore65C02(&m, 0, 0, 0, 0, 0, 0x1FF);
  cpu->RegisterCallShim(0xBD00, [](Core6502&) { return int64_t{100}; });
  // A shim replaces the called routine: its 100 cycles are added to the 6 of JSR, execution
  // continues after the call and no return address stays on the stack.
  EXPECT_EQ(Step(*cpu, m, {0x20, 0x00, 0xBD}, 0x6000), 106);
  EXPECT_EQ(cpu->PC, 0x6003);
  EXPECT_EQ(cpu->SP, 0x1FF);
  // Whatever a shim gives is counted, even a negative number.
  cpu->RegisterCallShim(0xBD00, [](Core6502&) { return int64_t{-10}; });
  EXPECT_EQ(Step(*cpu, m, {0x20, 0x00, 0xBD}, 0x6000), -4);
  EXPECT_FALSE(cpu->Halted);

  int hooked = 0;
  // Returning true tells the core that the call has been handled, so it goes on after the JSR;
  // false lets the call proceed.
  cpu->ROM = [&](int64_t addr, SlotInterpreter* interp, bool flag) {
    ++hooked;
    return addr == 0xFDED && interp == &m && !flag;
  };
  EXPECT_EQ(Step(*cpu, m, {0x20, 0xED, 0xFD}, 0x6000), 6);
  EXPECT_EQ(cpu->PC, 0x6003);
  EXPECT_EQ(cpu->SP, 0x1FF);

  cpu->UseProDOS = true;
  // The call skips the three bytes that follow the JSR: 0x2000 + 3 + 3 = 0x2006. With UseProDOS
  // off it is a plain JSR that pushes 0x2002.
  Step(*cpu, m, {0x20, 0x00, 0xBF}, 0x2000);
  EXPECT_EQ(cpu->PC, 0x2006);
  EXPECT_EQ(cpu->SP, 0x1FF);
  cpu->UseProDOS = false;
  Step(*cpu, m, {0x20, 0x00, 0xBF}, 0x2000);
  EXPECT_EQ(cpu->PC, 0xBF00);
  EXPECT_EQ(m.Peek(0x1FF), 0x20u);
  EXPECT_EQ(m.Peek(0x1FE), 0x02u);
  EXPECT_EQ(hooked, 1 + 2) << "the hook is asked for every unshimmed call";
}

// A shim that rebuilds the slot's machine reads the new machine's memory, even
// after the unit the instruction began with has been freed.
TEST_F(CallTest, ShimReadsTheRebuiltMachine) {
  auto cpu = NewCore65C02(&m, 0, 0, 0, 0, 0, 0x1FF);
  m.Poke(0x3000, {0x11});
  int64_t seen = -1;
  cpu->RegisterCallShim(0xBD00, [&](Core6502& c) {
    // Two rounds, so that the unit installed first is itself replaced while the instruction is
    // still running. Each writes its own marker, base >> 12, giving 0x20 and then 0x30; reading
    // 0x30 rather than 0x11 or 0x20 proves the newest memory is used.
    for (int base : {0x20000, 0x30000}) {
      auto unit = std::make_shared<memory::MemoryManagementUnit>();
      auto ram = memory::NewMemoryBlockRAM(m.mm.get(), base, 0, 0x10000, true, "rebuilt", 0);
      unit->Register(ram);
      unit->SetBankREAD(0, 256, ram);
      unit->SetBankWRITE(0, 256, ram);
      m.mm->InstallBlockMapper(0, unit);
      m.mm->WriteInterpreterMemory(0, 0x3000, static_cast<uint64_t>(base >> 12));
    }
    seen = c.FetchByteAddr(0x3000);
    return int64_t{0};
  });
  Step(*cpu, m, {0x20, 0x00, 0xBD}, 0x6000);
  EXPECT_EQ(seen, 0x30);
}

TEST_F(CallTest, Txs) {
  auto cpu = NewCore65C02(&m, 0, 0, 0, 0, 0, 0x1F0);
  cpu->X = 0xE0;
  // A lower stack pointer leaves the entry level at 0x1F0, while a higher one, 0x1F8, raises it.
  // With IgnoreStackFallouts set, the entry level follows the pointer down as well, to 0x180.
  Step(*cpu, m, {0x9A});
  EXPECT_EQ(cpu->SP, 0x1E0);
  EXPECT_EQ(cpu->InitialSP, 0x1F0);
  cpu->X = 0xF8;
  Step(*cpu, m, {0x9A});
  EXPECT_EQ(cpu->InitialSP, 0x1F8);
  cpu->IgnoreStackFallouts = true;
  cpu->X = 0x80;
  Step(*cpu, m, {0x9A});
  EXPECT_EQ(cpu->InitialSP, 0x180);
}

TEST_F(CallTest, Brk) {
  for (bool cmosCore : {false, true}) {
    auto cpu = cmosCore ? NewCore65C02(&m, 0, 0, 0, 0, 0x28, 0x1FF) : NewCore6502(&m, 0, 0, 0, 0, 0x28, 0x1FF);
    // The previous round leaves the flag on. With it off, BRK ends the run without touching the
    // stack.
    settings::PBState[0].store(false);
    Step(*cpu, m, {0x00});
    EXPECT_TRUE(cpu->Halted);
    EXPECT_EQ(cpu->PC, 0x301);
    EXPECT_EQ(cpu->SP, 0x1FF);

    settings::PBState[0].store(true);
    m.Poke(0xFFFE, {0x00, 0x40});
    // 0x28 is decimal mode plus bit 5, so the pushed byte, 0x38, differs only by B. The return
    // address is 0x302, two past the opcode.
    cpu->P = 0x28;
    EXPECT_EQ(Step(*cpu, m, {0x00}), 7);
    EXPECT_FALSE(cpu->Halted);
    EXPECT_EQ(cpu->PC, 0x4000);
    EXPECT_EQ(m.Peek(0x1FF), 0x03u);
    EXPECT_EQ(m.Peek(0x1FE), 0x02u);
    EXPECT_EQ(m.Peek(0x1FD), 0x38u) << "the pushed status has B and bit 5 set";
    EXPECT_TRUE(cpu->Test(F_I));
    EXPECT_FALSE(cpu->Test(F_B));
    EXPECT_EQ(cpu->Test(F_D), !cmosCore) << "the 65C02 leaves decimal mode";
  }
}

TEST_F(CallTest, ResetBreakAndNmi) {
  auto cpu = NewCore65C02(&m, 1, 2, 3, 0, 0xFF, 0x1C0);
  // Three vectors, low byte first: NMI to 0x5000, reset to 0x6000, break to 0x7000.
  m.Poke(0xFFFA, {0x00, 0x50, 0x00, 0x60, 0x00, 0x70});
  cpu->GlobalCycles = 99;
  cpu->Reset();
  // Reset forces I, B and bit 5 (0x34) and keeps only Z from the old status, hence 0x36 from 0xFF
  // and 0x34 from 0. The stack pointer goes to 0x1FF, but InitialSP is left alone.
  EXPECT_EQ(cpu->P, 0x36);
  EXPECT_EQ(cpu->PC, 0x6000);
  EXPECT_EQ(cpu->SP, 0x1FF);
  EXPECT_EQ(cpu->A + cpu->X + cpu->Y, 0);
  EXPECT_EQ(cpu->GlobalCycles, 0);
  EXPECT_EQ(cpu->InitialSP, 0x1C0);
  cpu->P = 0;
  cpu->Reset();
  EXPECT_EQ(cpu->P, 0x34);

  cpu->PC = 0x1234;
  cpu->P = 0x20;
  // Break pushes PC unchanged, without the step past an opcode that BRK makes, and leaves the live
  // status as it was.
  cpu->Break();
  EXPECT_EQ(m.Peek(0x1FF), 0x12u);
  EXPECT_EQ(m.Peek(0x1FE), 0x34u);
  EXPECT_EQ(m.Peek(0x1FD), 0x30u);
  EXPECT_EQ(cpu->SP, 0x1FC);
  EXPECT_EQ(cpu->P, 0x20);
  EXPECT_EQ(cpu->PC, 0x7000);

  cpu->SP = 0x1FF;
  cpu->PC = 0x1234;
  cpu->P = 0x18;
  cpu->Nmi();
  EXPECT_EQ(m.Peek(0x1FD), 0x28u) << "an NMI pushes B clear and bit 5 set";
  EXPECT_EQ(cpu->P, 0x14);
  EXPECT_EQ(cpu->PC, 0x5000);
}

TEST_F(CallTest, PhpPlpKeepAllBits) {
  auto cpu = NewCore65C02(&m, 0, 0, 0, 0, 0xFF, 0x1FF);
  Step(*cpu, m, {0x08});
  // Cleared so that the final 0xFF can only have come from the stack.
  cpu->P = 0;
  Step(*cpu, m, {0x28});
  EXPECT_EQ(cpu->P, 0xFF);
}

}  // namespace
}  // namespace kestrodyn::mos6502
