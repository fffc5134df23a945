/*
 * Checks which memory block answers each 256-byte page for reads and for writes as the soft
 * switches change. One test compares the chip's page tables with a separately written model for
 * 2048 memory modes; the others flip switches through Peek and Poke and look at labels, bytes and
 * stored words. Several of them plant or watch words behind the I/O and firmware pages, because
 * language-card bank 2 is stored there and a stray access would damage it. The C8 ROM state
 * depends on earlier reads, so the order of accesses matters.
 */
#include <gtest/gtest.h>

#include <random>

#include "base/console.h"
#include "core/hardware/apple2_io_chip.h"
#include "core/hardware/memory_flag.h"
#include "hardware/test_host.h"
#include "support/verbose.h"

namespace kestrodyn::hardware {
namespace {

using testing::SlotTest;
using testing::TestDiskRomByte;
using testing::TestRomByte;

class Paging : public SlotTest {
 protected:
  Apple2IOChip& chip() { return host.Chip(); }
  std::string ReadLabel(int page) {
    memory::MemoryBlock* b = host.Unit().PageREAD(page);
    // A page without an entry is reported as NULL, so it can be compared like any other label.
    return b ? b->Label : "NULL";
  }
  std::string WriteLabel(int page) {
    memory::MemoryBlock* b = host.Unit().PageWRITE(page);
    return b ? b->Label : "NULL";
  }
};

// The page map a memory mode should give, written out from the paging rules.
struct PageMap {
  // Indexed by page number, the upper byte of the address: entry 0xC6 covers $C600-$C6FF.
  std::array<std::string, 256> read, write;
};

// Later assignments override earlier ones, so the order of the blocks expresses priority. The
// 80STORE block has to stay last, because it takes the display pages away from AUXREAD and
// AUXWRITE.
PageMap Expected(MemoryFlag m) {
  auto on = [&](MemoryFlag f) { return (m & f) != 0; };
  PageMap pm;
  const std::string main = "main.all", aux = "aux.all";
  pm.read[0] = pm.write[0] = on(MF_ALTZP) ? aux : "apple2iozeropage";
  pm.read[1] = pm.write[1] = on(MF_ALTZP) ? aux : main;
  // Pages 0 and 1 are left out because they follow ALTZP, not the AUXREAD and AUXWRITE switches.
  for (int p = 2; p <= 0xBF; p++) {
    pm.read[p] = on(MF_AUXREAD) ? aux : main;
    pm.write[p] = on(MF_AUXWRITE) ? aux : main;
  }
  pm.read[0xC0] = pm.write[0xC0] = "apple2iochip";
  const bool cx = on(MF_SLOTCXROM);
  for (int p = 0xC1; p <= 0xC7; p++) pm.read[p] = cx ? "NULL" : "rom.intcxrom";
  if (cx) pm.read[0xC6] = "slot6.rom";
  // With the slot ROMs in, slot 3 still shows the internal page until SLOTC3ROM is set.
  if (cx && !on(MF_SLOTC3ROM)) pm.read[0xC3] = "rom.intcxrom";
  // The modes tested stay below 0x800, so INTC8ROM is never set in them and nothing is mapped
  // here, even when the internal ROM fills $C1-$C7.
  for (int p = 0xC8; p <= 0xCF; p++) pm.read[p] = "NULL";
  for (int p = 0xC1; p <= 0xCF; p++) pm.write[p] = "discard";
  const std::string lc = on(MF_ALTZP) ? "aux.languagecard" : "main.languagecard";
  // The bank choice affects only $D0-$DF; from $E0 up both banks share the same language-card RAM.
  // ALTZP moves the card to auxiliary memory together with the zero page and stack.
  const std::string lcd = on(MF_BANK2) ? (on(MF_ALTZP) ? "aux.lcbank2" : "main.lcbank2") : lc;
  for (int p = 0xD0; p <= 0xFF; p++) {
    const std::string& ram = p < 0xE0 ? lcd : lc;
    // Reading and writing are switched separately, so a page can read from ROM while its writes
    // land in the RAM beneath.
    pm.read[p] = on(MF_HIGHRAM) ? ram : p < 0xF8 ? "rom.applesoft" : "rom.monitor";
    pm.write[p] = on(MF_WRITERAM) ? ram : "discard";
  }
  if (on(MF_80STORE)) {
    const std::string& display = on(MF_PAGE2) ? aux : main;
    for (int p = 0x04; p <= 0x07; p++) pm.read[p] = pm.write[p] = display;
    // HIRES matters to the page map only while 80STORE is on.
    if (on(MF_HIRES))
      for (int p = 0x20; p <= 0x3F; p++) pm.read[p] = pm.write[p] = display;
  }
  return pm;
}

TEST_F(Paging, EveryMemoryModeGivesItsPageMap) {
  std::vector<MemoryFlag> modes(0x800);
  for (MemoryFlag m = 0; m < 0x800; m++) modes[m] = m;
  // In a shuffled order, so each map is also reached from an arbitrary other one.
  std::shuffle(modes.begin(), modes.end(), std::mt19937(7));
  for (MemoryFlag m : modes) {
    chip().SetMemModeForce(m);
    const PageMap want = Expected(m);
    for (int p = 0; p < 256; p++) {
      // Fatal, so the first wrong page ends the test instead of filling the log with up to 512
      // mismatches for each mode.
      ASSERT_EQ(ReadLabel(p), want.read[p]) << "mode " << MemoryFlagString(m) << " read page " << std::hex << p;
      ASSERT_EQ(WriteLabel(p), want.write[p]) << "mode " << MemoryFlagString(m) << " write page " << std::hex << p;
    }
  }
}

TEST_F(Paging, LanguageCardSwitches) {
  struct Case {
    int addr;
    int times;
    bool highram, writeram, bank2;
  };
  // The cases run in order on one machine, so each starts from the switches left by the one
  // before. Addresses with bit 3 set select bank 1, the rest bank 2. The low two bits choose the
  // access: 0 reads RAM, 1 reads ROM and writes RAM, 2 reads ROM only, and 3 does both with RAM.
  // $C087 and $C08F repeat $C083 and $C08B.
  const Case cases[] = {
      {0xC080, 1, true, false, true},  {0xC081, 1, false, true, true},  {0xC082, 1, false, false, true},
      {0xC083, 2, true, true, true},   {0xC088, 1, true, false, false}, {0xC089, 1, false, true, false},
      {0xC08A, 1, false, false, false}, {0xC08B, 2, true, true, false}, {0xC087, 1, true, true, true},
      {0xC08F, 1, true, true, false},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < c.times; i++) host.Peek(c.addr);
    SCOPED_TRACE(std::to_string(c.addr));
    EXPECT_EQ((chip().memmode & MF_HIGHRAM) != 0, c.highram);
    EXPECT_EQ((chip().memmode & MF_WRITERAM) != 0, c.writeram);
    EXPECT_EQ((chip().memmode & MF_BANK2) != 0, c.bank2);
  }
  host.Poke(0xC08B, 0);
  EXPECT_EQ(ReadLabel(0xD0), "main.languagecard");
  host.Peek(0xC083);
  EXPECT_EQ(ReadLabel(0xD0), "main.lcbank2");
  EXPECT_EQ(host.status, "BANK2|HIGHRAM|WRITERAM");
  // Turning ALTZP on moves the zero page, the stack and both parts of the language card at once.
  host.Poke(0xC009, 0);
  EXPECT_EQ(ReadLabel(0x00), "aux.all");
  EXPECT_EQ(ReadLabel(0x01), "aux.all");
  EXPECT_EQ(ReadLabel(0xD0), "aux.lcbank2");
  EXPECT_EQ(ReadLabel(0xE0), "aux.languagecard");
}

TEST_F(Paging, BanksHoldTheirOwnBytes) {
  // Both reads are made before writing, so that the card is certain to accept the bytes that
  // follow.
  host.Peek(0xC083);
  host.Peek(0xC083);
  host.Poke(0xD000, 0x22);
  host.Poke(0xE000, 0x33);
  host.Peek(0xC08B);
  host.Peek(0xC08B);
  host.Poke(0xD000, 0x11);
  EXPECT_EQ(host.Peek(0xD000), 0x11u);
  EXPECT_EQ(host.Peek(0xE000), 0x33u) << "$E000-$FFFF is shared by both banks";
  host.Peek(0xC080);
  EXPECT_EQ(host.Peek(0xD000), 0x22u);
  EXPECT_EQ(host.Word(0xC000), 0x22u) << "bank 2 lives at $C000 of main RAM";
  EXPECT_EQ(host.Word(0xD000), 0x11u);
  // With ROM selected the earlier bytes are hidden, not lost; the reads now return the image
  // bytes.
  host.Peek(0xC082);
  EXPECT_EQ(host.Peek(0xD000), TestRomByte(0xD000));
  EXPECT_EQ(host.Peek(0xF800), TestRomByte(0xF800));
}

TEST_F(Paging, WritesTheMachineIgnoresChangeNothing) {
  host.Peek(0xC08B);
  host.Peek(0xC08B);
  host.Poke(0xD000, 0x11);
  host.Poke(0xF000, 0x12);
  host.Peek(0xC083);
  host.Poke(0xD000, 0x22);
  // Offsets 0xC000 to 0xCFFF hold bank 2, so a write to $C100 or $C800 that leaked through would
  // show up in these words.
  const std::vector<int64_t> words = {0xC000, 0xC100, 0xC800, 0xCFFF, 0xD000, 0xF000};
  std::vector<uint64_t> before;
  for (int64_t w : words) before.push_back(host.Word(w));
  // All four switches leave RAM writing off. They differ in bank and in whether RAM or ROM is
  // read, so the drop must not depend on either.
  for (int rom : {0xC080, 0xC082, 0xC088, 0xC08A}) {
    host.Peek(rom);
    for (int addr : {0xC100, 0xC800, 0xCFFE, 0xD000, 0xE000, 0xF000, 0xFFFF}) host.Poke(addr, 0xEE);
  }
  for (size_t i = 0; i < words.size(); i++) EXPECT_EQ(host.Word(words[i]), before[i]) << std::hex << words[i];
  host.Peek(0xC080);
  EXPECT_EQ(host.Peek(0xD000), 0x22u);
  host.Peek(0xC088);
  EXPECT_EQ(host.Peek(0xD000), 0x11u);
  EXPECT_EQ(host.Peek(0xF000), 0x12u);
}

TEST_F(Paging, TheIOPageLeavesBankTwoAlone) {
  // The planted values are all above 0xFF, so no byte written through the I/O page could reproduce
  // one by chance.
  for (int i = 0; i < 256; i++) host.SetWord(0xC000 + i, 0x100 + i);
  // The first pass leaves many switches changed, and the second repeats the accesses from that
  // other state.
  for (int pass = 0; pass < 2; pass++)
    for (int a = 0xC000; a <= 0xC0FF; a++) {
      host.Peek(a);
      host.Poke(a, 0x5A);
    }
  // The chip's own word 0x10 is separate storage from the slot word at 0xC010.
  chip().WriteData(0x10, 0x77);
  for (int i = 0; i < 256; i++) EXPECT_EQ(host.Word(0xC000 + i), 0x100u + i) << std::hex << i;
}

// A change record names a word of the slot's store. A write the machine drops
// changes none, and the I/O page's words are the chip's own: recorded under
// their slot offsets they would name language-card bank 2's words.
TEST_F(Paging, DroppedAndIOPageWritesMakeNoChangeRecords) {
  std::vector<std::tuple<int, int64_t, uint64_t>> calls;
  mm->SetCallback([&](int s, int64_t g, uint64_t v) { calls.emplace_back(s, g, v); }, 0);
  host.Peek(0xC082);  // ROM read, no RAM write
  // Switching the card may have made records of its own, so the list starts empty for the writes
  // under test.
  calls.clear();
  host.Poke(0xD000, 0x55);
  host.Poke(0xFFFF, 0x55);
  host.Poke(0xC100, 0x56);
  host.Poke(0xCFFF, 0x56);
  host.Poke(0xC070, 0x57);
  host.Poke(0xC0E0, 0x57);
  // Only the chip's state cells, above machine memory, may change.
  for (auto [s, g, v] : calls) EXPECT_GE(g, 0x20000) << std::hex << g;
  // A write that lands is still recorded.
  host.Peek(0xC083);
  host.Peek(0xC083);
  calls.clear();
  host.Poke(0xD000, 0x55);
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back(), std::make_tuple(0, int64_t{0xD000}, uint64_t{0x55}));
}

TEST_F(Paging, EightyStoreSelectsTheDisplayPages) {
  host.Poke(0xC001, 0);
  host.Poke(0xC055, 0);
  host.Poke(0xC002, 0);
  // AUXREAD is off, so only 80STORE with PAGE2 can have put auxiliary memory here. Page $20 stays
  // in main until HIRES is on too.
  EXPECT_EQ(ReadLabel(0x04), "aux.all");
  EXPECT_EQ(ReadLabel(0x20), "main.all");
  host.Poke(0xC057, 0);
  EXPECT_EQ(ReadLabel(0x20), "aux.all");
  EXPECT_EQ(WriteLabel(0x3F), "aux.all");
  host.Poke(0xC054, 0);
  EXPECT_EQ(ReadLabel(0x04), "main.all");
  host.Poke(0xC003, 0);
  EXPECT_EQ(ReadLabel(0x04), "main.all") << "80STORE wins over AUXREAD";
  // Page $08 lies outside the display pages and follows AUXREAD as usual.
  EXPECT_EQ(ReadLabel(0x08), "aux.all");
}

TEST_F(Paging, SlotROMsAndTheInternalFirmware) {
  // This read must come first, because the $Cn00 reads below change what $C800 answers.
  EXPECT_EQ(host.Peek(0xC800), 0u) << "no $C800 ROM selected";
  EXPECT_EQ(host.Peek(0xC600), TestDiskRomByte(0));
  EXPECT_EQ(host.Peek(0xC6FF), TestDiskRomByte(0xFF));
  EXPECT_EQ(host.Peek(0xC100), 0xA0u) << "an empty slot";
  EXPECT_EQ(host.Peek(0xC500), 0xA0u);
  // With SLOTC3ROM clear any $Cn00 read marks the internal ROM for $C800.
  EXPECT_EQ(host.Peek(0xC800), TestRomByte(0xC800));
  host.Poke(0xC007, 0);
  EXPECT_EQ(host.Peek(0xC100), TestRomByte(0xC100));
  EXPECT_EQ(host.Peek(0xC600), TestRomByte(0xC600));
}

// Bank 2's words lie behind $C100-$CFFF in the slot area; a firmware page
// with no entry must not show them.
TEST_F(Paging, FirmwarePagesWithoutAnEntryReadZero) {
  // A value that reads back as 0x77 would have come from the words behind the pages.
  for (int a : {0xC300, 0xC6FF, 0xC800, 0xCFFE}) host.SetWord(a, 0x77);
  host.Peek(0xC300);  // an internal $C3 page, then $C800, selects the internal $C800 ROM
  host.Peek(0xC800);
  ASSERT_EQ(chip().GetRegC8ROMType(), 1u);
  // The entries are removed only after the internal ROM has been selected, so the zeros below
  // cannot come from a ROM that was never switched in.
  host.Unit().PageSetREAD(0xC3, nullptr);
  host.Unit().PageSetREAD(0xC6, nullptr);
  host.Unit().SetBankREAD(0xC8, 0xD0, nullptr);
  for (int a : {0xC300, 0xC6FF, 0xC800, 0xCFFE}) EXPECT_EQ(host.Peek(a), 0u) << std::hex << a;
}

TEST_F(Paging, C8ROMStateMachine) {
  // The state moves in two steps: a read of the internal $C3 page sets the internal-ROM register,
  // and the next access to the $C800 area turns that into ROM type 1 and maps the ROM.
  host.Poke(0xC007, 0);
  EXPECT_EQ(chip().GetRegC8ROMType(), 0u);
  host.Peek(0xC300);
  EXPECT_EQ(chip().GetRegIOInternalROM(), 1u);
  EXPECT_EQ(host.Peek(0xC800), TestRomByte(0xC800));
  EXPECT_EQ(chip().GetRegC8ROMType(), 1u);
  EXPECT_NE(chip().memmode & MF_INTC8ROM, 0u);
  EXPECT_EQ(ReadLabel(0xCF), "rom.intcxrom");
  // Stops one short of $CFFF, since touching that address clears the register.
  EXPECT_EQ(host.Peek(0xCFFE), TestRomByte(0xCFFE));
  host.Peek(0xCFFF);
  EXPECT_EQ(chip().GetRegIOInternalROM(), 0u);
  EXPECT_EQ(ReadLabel(0xC8), "rom.intcxrom") << "with SLOTCXROM clear the ROM stays";

  // With the slot ROMs in, an internal $C3 page selects the internal $C800 ROM,
  // and $CFFF takes it away again.
  host.Poke(0xC006, 0);
  host.Peek(0xCFFF);
  EXPECT_EQ(ReadLabel(0xC8), "NULL");
  EXPECT_EQ(chip().GetRegC8ROMType(), 0u);
  EXPECT_EQ(host.Peek(0xC300), TestRomByte(0xC300)) << "SLOTC3ROM clear: internal page";
  // The whole $C800 area triggers the selection, not just its first address.
  EXPECT_EQ(host.Peek(0xC900), TestRomByte(0xC900));
  EXPECT_EQ(chip().GetRegC8ROMType(), 1u);
  host.Poke(0xC00B, 0);
  EXPECT_EQ(host.Peek(0xC300), 0xA0u) << "slot 3 is empty";
}

TEST_F(Paging, MemResetClearsRAMAndTheFirmwareState) {
  host.Poke(0x1234, 9);
  host.Poke(0xC005, 0);
  // The $C005 switch sends this second write to auxiliary memory, so the same address is filled in
  // both banks and the reset has to clear words 0x1234 and 0x11234.
  host.Poke(0x1234, 8);
  host.Poke(0xC007, 0);
  host.Peek(0xC300);
  host.Peek(0xC800);
  chip().MemReset();
  EXPECT_EQ(host.Word(0x1234), 0u);
  EXPECT_EQ(host.Word(0x11234), 0u);
  // RAM writing on, slot ROMs in and bank 2 selected is the state a reset leaves, whatever was set
  // before.
  EXPECT_EQ(chip().memmode, MF_WRITERAM | MF_SLOTCXROM | MF_BANK2);
  EXPECT_EQ(chip().GetRegIOInternalROM(), 0u);
  EXPECT_EQ(chip().GetRegC8ROMType(), 0u);
  EXPECT_EQ(ReadLabel(0xC8), "NULL");
  EXPECT_EQ(WriteLabel(0x20), "main.all");
}

TEST_F(Paging, ForcedModesAndDumps) {
  // Removing an entry by hand marks the table: if the mark survives, the pages were not rebuilt.
  // The next call changes a flag and so does rebuild them.
  host.Unit().PageSetREAD(0x20, nullptr);
  chip().SetMemModeForce(chip().memmode);
  EXPECT_EQ(ReadLabel(0x20), "NULL") << "the same mode rebuilds nothing";
  chip().SetMemModeForce(chip().memmode | MF_AUXREAD);
  EXPECT_EQ(ReadLabel(0x20), "aux.all");
  const kestrodyn::testing::Verbose verbose;  // a developer's dump
  ConsoleCapture capture;
  chip().DumpMapR();
  // Neighbouring pages with the same label are joined into one line with an inclusive end address.
  EXPECT_NE(capture.Output().find("R: 0200:bfff: aux.all\n"), std::string::npos) << capture.Output();
  EXPECT_NE(capture.Output().find("R: c700:cfff: NULL\n"), std::string::npos);
}

TEST(MemoryFlagText, NamesTheSetSwitches) {
  EXPECT_EQ(MemoryFlagString(0x610), "BANK2|WRITERAM");
  // Bit 0x200 has no name of its own. Its absence is what prints INTCXROM, so 0x200 alone gives an
  // empty text and 0 does not.
  EXPECT_EQ(MemoryFlagString(0x200), "");
  EXPECT_EQ(MemoryFlagString(0), "INTCXROM");
  EXPECT_EQ(MemoryFlagString(0x1FFF), "80STORE|ALTZP|AUXREAD|AUXWRITE|BANK2|HIGHRAM|HIRES|PAGE2|SLOTC3ROM|WRITERAM|"
                                       "EXPC8ROM|INTC8ROM");
  EXPECT_EQ(MemoryFlagText(0x610), "BANK2|WRITERAM");
  // Bits beyond the named ones share the value's one text.
  EXPECT_EQ(&MemoryFlagText(0x10610), &MemoryFlagText(0x610));
  EXPECT_EQ(MemoryFlagText(0x1FFF), MemoryFlagString(0x1FFF));
}

}  // namespace
}  // namespace kestrodyn::hardware
