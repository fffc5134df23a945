/*
 * Both processor models are checked piece by piece, without running programs: their opcode tables,
 * operand fetchers, flags, stack, memory access and speed setting. The cores work on one shared
 * test machine, so a test pokes the cells it depends on and then calls a core method or fetcher
 * directly. Much of it concerns edges, where an address, a stack pointer or a value leaves its
 * range and is wrapped, cut or refused.
 */
#include "mos6502/core6502.h"

#include <gtest/gtest.h>

#include "core/settings/settings.h"
#include "mos6502/fetchers.h"
#include "mos6502/test_machine.h"

namespace kestrodyn::mos6502 {
namespace {

class CoreTest : public ::testing::Test {
 protected:
  TestMachine& m = SharedMachine();
  // The numbers are the starting A, X, Y, PC, P and SP. Both cores use the same machine, so a poke
  // through m is seen by either.
  std::unique_ptr<Core6502> nmos = NewCore6502(&m, 0, 0, 0, 0, 0x20, 0x1FF);
  std::unique_ptr<Core6502> cmos = NewCore65C02(&m, 0, 0, 0, 0, 0x20, 0x1FF);
};

TEST_F(CoreTest, NmosTableRows) {
  EXPECT_EQ(nmos->GetModel(), "6502");
  int filled = 0;
  for (int op = 0; op < 256; ++op) filled += nmos->GetOpDesc(op) != nullptr;
  // 256 opcodes less the eight without a row, listed next.
  EXPECT_EQ(filled, 248);
  for (int op : {0x4B, 0x6B, 0x9B, 0x9C, 0x9E, 0xAB, 0xBB, 0xEB}) EXPECT_EQ(nmos->GetOpDesc(op), nullptr) << op;

  struct Row {
    int op;
    const char* description;
    const char* mode;
    int bytes;
    int cycles;
    // Kept apart from the mode text, which is for display: ASL A says "accumulator" but fetches as
    // IMPLIED.
    MODEENUM fetchMode;
  };
  for (const Row& r : {
           Row{0x93, "sxa (oper),Y", "(oper),Y", 2, 6, MODEENUM::INDIRECT_ZP_Y},
           Row{0x9F, "sax oper,Y", "oper,Y", 3, 5, MODEENUM::ABSOLUTE_Y},
           Row{0xCE, "DEC oper", "absolute", 3, 6, MODEENUM::ABSOLUTE},
           Row{0x8F, "sxa oper", "oper", 3, 4, MODEENUM::ABSOLUTE},
           Row{0xBF, "lxa oper,Y", "oper,Y", 3, 4, MODEENUM::ABSOLUTE_Y},
           Row{0x69, "ADC #oper", "immidiate", 2, 2, MODEENUM::IMMEDIATE},
           Row{0x04, "dop #oper", "immediate", 2, 3, MODEENUM::IMMEDIATE},
           Row{0x02, "hlt", "implied", 1, 2, MODEENUM::IMPLIED},
           Row{0x0A, "ASL A", "accumulator", 1, 2, MODEENUM::IMPLIED},
           Row{0x6C, "JMP (oper)", "indirect", 3, 5, MODEENUM::INDIRECT_NMOS},
           Row{0x1C, "nop oper", "oper", 3, 4, MODEENUM::ABSOLUTE},
           Row{0xD0, "BNE oper", "relative", 2, 2, MODEENUM::RELATIVE},
       }) {
    const Op6502* row = nmos->GetOpDesc(r.op);
    // Stops the test before a missing row is dereferenced.
    ASSERT_NE(row, nullptr) << r.op;
    EXPECT_EQ(row->Description, r.description);
    EXPECT_EQ(row->AddressingMode, r.mode) << r.description;
    EXPECT_EQ(row->Bytes, r.bytes) << r.description;
    EXPECT_EQ(row->Cycles, r.cycles) << r.description;
    EXPECT_EQ(row->FetchMode, r.fetchMode) << r.description;
    EXPECT_EQ(row->Opcode, r.op);
  }
}

// Of the eight opcodes the 6502 leaves without a row, 0x6B, 0x9C and 0x9E have one here, which
// makes 251. Shared opcodes can differ too: "hlt" at 0x02 takes one byte there and two here.
TEST_F(CoreTest, CmosTableReplacesEveryRow) {
  EXPECT_EQ(cmos->GetModel(), "65C02");
  EXPECT_TRUE(cmos->IgnoreILL);
  int filled = 0;
  for (int op = 0; op < 256; ++op) filled += cmos->GetOpDesc(op) != nullptr;
  EXPECT_EQ(filled, 251);
  for (int op : {0x4B, 0x9B, 0xAB, 0xBB, 0xEB}) EXPECT_EQ(cmos->GetOpDesc(op), nullptr);

  struct Row {
    int op;
    const char* description;
    const char* mode;
    int bytes;
    int cycles;
  };
  for (const Row& r : {
           Row{0x7C, "jmp (oper,X)", "oper", 3, 6},
           Row{0x0F, "bbr0 oper", "oper", 3, 5},
           Row{0x89, "bit #oper", "immediate", 2, 2},
           Row{0x02, "hlt", "implied", 2, 2},
           Row{0x12, "ora (oper)", "oper", 2, 5},
           Row{0x9C, "stz oper", "immediate", 3, 4},
           Row{0x6B, "arr #oper", "oper", 2, 2},
           Row{0x6C, "JMP (oper)", "indirect", 3, 5},
           Row{0x2A, "ROL A", "accumulator", 1, 2},
           Row{0xDB, "dcp oper,Y", "oper,Y", 3, 7},
           Row{0x5C, "nop oper", "oper", 3, 8},
       }) {
    const Op6502* row = cmos->GetOpDesc(r.op);
    ASSERT_NE(row, nullptr) << r.op;
    EXPECT_EQ(row->Description, r.description);
    EXPECT_EQ(row->AddressingMode, r.mode) << r.description;
    EXPECT_EQ(row->Bytes, r.bytes) << r.description;
    EXPECT_EQ(row->Cycles, r.cycles) << r.description;
  }
  // The 6502 has INDIRECT_NMOS for the same opcode; the two differ when the pointer lies at the
  // end of a page.
  EXPECT_EQ(cmos->GetOpDesc(0x6C)->FetchMode, MODEENUM::INDIRECT);
  // The two-byte "hlt" rows step over their operand.
  EXPECT_EQ(cmos->GetOpDesc(0x22)->Fetch, &IMMEDIATE);
  // Fetch and FetchMode may disagree, as here, so neither can be derived from the other.
  EXPECT_EQ(cmos->GetOpDesc(0x22)->FetchMode, MODEENUM::IMPLIED);
}

TEST_F(CoreTest, ModeNames) {
  EXPECT_EQ(String(MODEENUM::INDIRECT), "ind");
  // Two modes share one name, so a name cannot be turned back into its mode.
  EXPECT_EQ(String(MODEENUM::INDIRECT_NMOS), "ind");
  EXPECT_EQ(String(MODEENUM::INDIRECT_ZP_Y), "ind_zp_y");
  // Values beyond both ends of the enum must give the fallback text instead of reading outside a
  // name list.
  EXPECT_EQ(String(static_cast<MODEENUM>(16)), "unknown");
  EXPECT_EQ(String(static_cast<MODEENUM>(-1)), "unknown");
  EXPECT_EQ(String(FE_MEMORYPROTECT), "Memory Breakpoint");
  EXPECT_EQ(String(static_cast<FEResponse>(0)), "Unknown Event");
  EXPECT_EQ(String(static_cast<FEResponse>(9)), "Unknown Event");
}

TEST_F(CoreTest, Fetchers) {
  struct Case {
    const char* name;
    MODE fetch;
    std::vector<uint64_t> operand;  // at $1000
    int64_t x, y;
    std::vector<std::pair<int, uint64_t>> memory;
    // The penalty is the extra cycle for crossing a page; pcAfter shows how many operand bytes
    // were consumed.
    int64_t value, penalty, pcAfter;
  };
  // $12F0 + $20 = $1310 leaves page $12 and costs 1, while $1200 + $FF = $12FF stays in it.
  // Zero-page indexing is cut to a byte, so $F0 + $20 gives $10 without a penalty. Relative
  // offsets count from the address after the operand: $1001 - 128 = $0F81 and $1001 + 127 = $1080.
  const Case cases[] = {
      {"abs,x crossing", ABSOLUTE_X, {0xF0, 0x12}, 0x20, 0, {}, 0x1310, 1, 0x1002},
      {"abs,x same page", ABSOLUTE_X, {0x00, 0x12}, 0xFF, 0, {}, 0x12FF, 0, 0x1002},
      {"abs,x wraps", ABSOLUTE_X, {0xFF, 0xFF}, 1, 0, {}, 0x0000, 1, 0x1002},
      {"abs,y wraps", ABSOLUTE_Y, {0xFF, 0xFF}, 0, 2, {}, 0x0001, 1, 0x1002},
      {"zp,x", ZEROPAGE_X, {0xF0}, 0x20, 0, {}, 0x10, 0, 0x1001},
      {"zp,y", ZEROPAGE_Y, {0xFF}, 0, 2, {}, 0x01, 0, 0x1001},
      {"(zp,x) wraps in page zero", INDIRECT_ZP_X, {0xFE}, 1, 0, {{0xFF, 0x34}, {0x00, 0x12}}, 0x1234, 0, 0x1001},
      {"(zp) at $FF", INDIRECT_ZP, {0xFF}, 0, 0, {{0xFF, 0x78}, {0x00, 0x56}}, 0x5678, 0, 0x1001},
      {"(zp),y wraps at $FFFF", INDIRECT_ZP_Y, {0x40}, 0, 0x20, {{0x40, 0xF0}, {0x41, 0xFF}}, 0x0010, 1, 0x1001},
      {"(zp),y no crossing", INDIRECT_ZP_Y, {0x40}, 0, 0x01, {{0x40, 0x00}, {0x41, 0x20}}, 0x2001, 0, 0x1001},
      {"ind nmos", INDIRECT_NMOS, {0xFF, 0x12}, 0, 0, {{0x12FF, 0x11}, {0x1200, 0x22}, {0x1300, 0x33}}, 0x2211, 0, 0x1002},
      {"ind cmos", INDIRECT, {0xFF, 0x12}, 0, 0, {{0x12FF, 0x11}, {0x1200, 0x22}, {0x1300, 0x33}}, 0x3311, 0, 0x1002},
      {"ind at $FFFF", INDIRECT, {0xFF, 0xFF}, 0, 0, {{0xFFFF, 0x11}, {0x0000, 0x22}}, 0x2211, 0, 0x1002},
      {"ind,x", INDIRECT_X, {0x00, 0x20}, 4, 0, {{0x2004, 0x34}, {0x2005, 0x12}}, 0x1234, 0, 0x1002},
      {"rel back", RELATIVE, {0x80}, 0, 0, {}, 0x0F81, 0, 0x1001},
      {"rel forward", RELATIVE, {0x7F}, 0, 0, {}, 0x1080, 0, 0x1001},
  };
  for (const Case& c : cases) {
    // Cells keep their values from row to row, so each row writes those it reads, and the operand
    // goes in last.
    for (const auto& [addr, v] : c.memory) m.Poke(addr, {v});
    m.Poke(0x1000, c.operand);
    // PC points at the operand, as it does once the opcode has been read. The 65C02 core serves
    // INDIRECT_NMOS too, since the wrap belongs to the fetcher and not to the model.
    cmos->PC = 0x1000;
    cmos->X = c.x;
    cmos->Y = c.y;
    const Operand o = c.fetch(*cmos);
    // Not literal means that value is an address still to be read or written.
    EXPECT_FALSE(o.literal) << c.name;
    EXPECT_EQ(o.value, c.value) << c.name;
    EXPECT_EQ(o.penalty, c.penalty) << c.name;
    EXPECT_EQ(cmos->PC, c.pcAfter) << c.name;
  }

  m.Poke(0xFFF0, {0x20});
  // Reading one byte moves PC to $FFF0, where the offset $20 lies. The target is $FFF1 + $20 =
  // $10011, cut to $0011.
  cmos->PC = 0xFFEF;
  cmos->FetchBytePC();
  EXPECT_EQ(RELATIVE(*cmos).value, 0x0011) << "a branch target wraps at $FFFF";
  cmos->PC = 0xFFFF;
  cmos->FetchBytePC();
  EXPECT_EQ(cmos->PC, 0) << "PC wraps at $FFFF";

  // The first byte is the zero-page address and the second the branch offset: $2003 - 2 = $2001.
  m.Poke(0x2001, {0x12, 0xFE});
  cmos->PC = 0x2001;
  const ZpRelative z = ZP_RELATIVE(*cmos);
  EXPECT_EQ(z.addr, 0x12);
  EXPECT_EQ(z.value, 0x2001);

  cmos->PC = 0x2001;
  // IMPLIED consumes nothing, so PC must still be at $2001 for the IMMEDIATE fetch after it.
  EXPECT_TRUE(IMPLIED(*cmos).literal);
  EXPECT_EQ(cmos->PC, 0x2001);
  const Operand imm = IMMEDIATE(*cmos);
  EXPECT_TRUE(imm.literal);
  EXPECT_EQ(imm.value, 0x12);
  EXPECT_EQ(cmos->PC, 0x2002);
}

TEST_F(CoreTest, FlagsAndStack) {
  nmos->P = 0;
  // A bit above the low eight must not get into P.
  nmos->SetFlag(0x100, true);
  EXPECT_EQ(nmos->P, 0);
  nmos->P = 0xFF;
  nmos->SetFlag(F_N, false);
  EXPECT_EQ(nmos->P, 0x7F);
  nmos->P = 0;
  // The whole value is tested: $100 is not zero and has bit 7 clear, so neither Z nor N is set,
  // although its low byte is zero.
  nmos->Set_nz(0x100);
  EXPECT_EQ(nmos->P, 0);

  // At the bottom of the stack page a push still writes to $100, then SP wraps to $1FF and not to
  // $FF. The pop below takes the same way back.
  nmos->SP = 0x100;
  nmos->Push(0x1234);
  EXPECT_EQ(m.Peek(0x100), 0x1234u) << "pushes are not masked";
  EXPECT_EQ(nmos->SP, 0x1FF);
  m.Poke(0x100, {0x42});
  EXPECT_EQ(nmos->Pop(), 0x42u);
  EXPECT_EQ(nmos->SP, 0x100);
}

TEST_F(CoreTest, Stores) {
  // Cleared before each check, so that a trip can only come from the access that follows.
  nmos->MemoryTrip = false;
  // $1FFFF is the last address accepted; $20000 and -1 below trip instead.
  nmos->StoreByteAddr(0x1FFFF, 0x12);
  EXPECT_FALSE(nmos->MemoryTrip);
  EXPECT_EQ(m.mm->R(0x1FFFF), 0x12u);
  for (int64_t bad : {int64_t{0x20000}, int64_t{-1}}) {
    nmos->MemoryTrip = false;
    nmos->StoreByteAddr(bad, 0x12);
    EXPECT_TRUE(nmos->MemoryTrip) << bad;
  }
  // Only the low byte is replaced and bits 8 to 31 stay, while anything above bit 31 is dropped.
  // At $800, outside the text cells, the stored byte replaces the whole word.
  m.Poke(0x400, {0x1234567820});
  nmos->StoreByteAddr(0x400, 0x41);
  EXPECT_EQ(m.Peek(0x400), 0x34567841u) << "a text cell keeps its attribute bits";
  m.Poke(0x800, {0x1234567820});
  nmos->StoreByteAddr(0x800, 0x41);
  EXPECT_EQ(m.Peek(0x800), 0x41u);

  // A store breakpoint trips before the write, so the cell keeps its 7. A read breakpoint trips as
  // well but still returns the value, cut from $1AB to $AB.
  nmos->StorBreakpoint.Set(0x900, true);
  m.Poke(0x900, {7});
  nmos->MemoryTrip = false;
  nmos->StoreByteAddr(0x900, 1);
  EXPECT_TRUE(nmos->MemoryTrip);
  EXPECT_EQ(m.Peek(0x900), 7u);

  nmos->ReadBreakpoint.Set(0x901, true);
  m.Poke(0x901, {0x1AB});
  nmos->MemoryTrip = false;
  EXPECT_EQ(nmos->FetchByteAddr(0x901), 0xAB);
  EXPECT_TRUE(nmos->MemoryTrip);
}

TEST_F(CoreTest, WordReads) {
  m.Poke(0x12FF, {0x11});
  m.Poke(0x1200, {0x22});
  m.Poke(0x1300, {0x33});
  // The NMOS read takes the high byte from $1200, the start of the same page, where the plain read
  // goes on to $1300. The different values in the two cells show which was used.
  EXPECT_EQ(nmos->FetchWordAddrNMOS(0x12FF), 0x2211);
  EXPECT_EQ(nmos->FetchWordAddr(0x12FF), 0x3311);
}

TEST_F(CoreTest, InjectionWrites) {
  nmos->Inject(0x2000, {0x1FF, 0x02});
  EXPECT_EQ(m.Peek(0x2000), 0x1FFu) << "injected words are not masked";
  // Unlike Inject, Write cuts both arguments: $12000 becomes $2000 and $1AB becomes $AB.
  nmos->Write(0x12000, 0x1AB);
  EXPECT_EQ(m.Peek(0x2000), 0xABu);
  // A known value, to show that a failed load leaves memory untouched.
  m.Poke(0x2100, {9});
  EXPECT_EQ(nmos->InjectROM("data/none.rom", 0x2100).Text(), "Asset data/none.rom not found");
  EXPECT_EQ(m.Peek(0x2100), 9u);
}

TEST_F(CoreTest, UserWarp) {
  // Normal speed does not count as a user warp and leaves the sound on.
  cmos->SetWarpUser(1.0);
  EXPECT_FALSE(cmos->HasUserWarp().first);
  EXPECT_FALSE(settings::MuteCPU.load());
  cmos->SetWarpUser(8.0);
  EXPECT_EQ(cmos->HasUserWarp(), std::make_pair(true, 8.0));
  EXPECT_TRUE(settings::MuteCPU.load());
  // Eight times the base speed of 1020484.
  EXPECT_EQ(cmos->ActualSpeed(), 8163872);
  // The setting is global and outlives the core, so it is put back for later tests.
  settings::MuteCPU.store(false);
}

}  // namespace
}  // namespace kestrodyn::mos6502
