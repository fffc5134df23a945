// 6502 programs on the processor of a built slot.
#include <gtest/gtest.h>

#include "core/hardware/apple2_io_chip.h"
#include "core/hardware/apple_speaker.h"
#include "hardware/test_host.h"

namespace kestrodyn::hardware {
namespace {

using testing::SlotTest;
using testing::TestRomByte;

// The opcodes are 64-bit like the words that SetWord stores, so a program can be copied into
// memory element by element.
constexpr uint64_t LDA_IMM = 0xA9, LDA_ABS = 0xAD, STA_ABS = 0x8D, BRK = 0x00;

// Emits "LDA abs", "STA abs" and "LDA #" in a readable way.
struct Code {
  // Each builder method appends here and returns the object, so a chain of calls reads in the
  // order in which the processor executes it.
  std::vector<uint64_t> bytes;
  Code& Lda(int addr) { return Op(LDA_ABS, addr); }
  Code& Sta(int addr) { return Op(STA_ABS, addr); }
  // The operand is stored unmasked, so callers must pass a value from 0 to 255.
  Code& Imm(int v) {
    bytes.insert(bytes.end(), {LDA_IMM, static_cast<uint64_t>(v)});
    return *this;
  }
  // The 6502 takes addresses low byte first: Sta(0xC083) appends 8D 83 C0.
  Code& Op(uint64_t op, int addr) {
    bytes.insert(bytes.end(), {op, static_cast<uint64_t>(addr & 0xFF), static_cast<uint64_t>(addr >> 8)});
    return *this;
  }
  Code& Raw(std::vector<uint64_t> more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
    return *this;
  }
};

class Programs : public SlotTest {
 protected:
  // The program is placed in main and auxiliary RAM alike, so switching
  // the 48 K banks does not pull it away from under the processor.
  void RunBoth(const Code& c, int at = 0x0800) {
    // Host addresses from 0x10000 up reach the auxiliary bank, so byte i of a program at 0x0800
    // lands at 0x0800 + i and at 0x10800 + i.
    for (size_t i = 0; i < c.bytes.size(); i++) {
      host.SetWord(at + static_cast<int>(i), c.bytes[i]);
      host.SetWord(0x10000 + at + static_cast<int>(i), c.bytes[i]);
    }
    host.Run(at);
  }
};

TEST_F(Programs, LanguageCard) {
  Code c;
  // $C083 is read twice in a row, the sequence with which the machine enables writing to the
  // language card.
  c.Lda(0xC083).Lda(0xC083).Imm(0x22).Sta(0xD000);  // bank 2, read and write
  // Only $D000-$DFFF exists in two banks. $D000 therefore holds 0x22 in bank 2 and 0x11 in bank 1,
  // while the 0x44 at $E000 belongs to both.
  c.Lda(0xC08B).Lda(0xC08B).Imm(0x11).Sta(0xD000).Imm(0x44).Sta(0xE000);  // bank 1
  c.Lda(0xD000).Sta(0x0300);
  // Back in bank 2, $D000 must still give 0x22, and $E000 the 0x44 that was written while bank 1
  // was selected.
  c.Lda(0xC083).Lda(0xD000).Sta(0x0301).Lda(0xE000).Sta(0x0302);
  c.Lda(0xC082).Lda(0xD000).Sta(0x0303);             // ROM
  c.Imm(0x33).Sta(0xD000).Sta(0xE000);                // write-protected
  // $C080 reads the RAM of bank 2 again. Finding the old 0x22 and 0x44 there proves that both
  // writes of 0x33 were dropped.
  c.Lda(0xC080).Lda(0xD000).Sta(0x0304).Lda(0xE000).Sta(0x0305);
  c.Lda(0xC081).Imm(0x55).Sta(0xD000).Lda(0xD000).Sta(0x0306);  // ROM reads, RAM takes the write
  // The 0x55 could not be seen while ROM was being read, so reads are turned back to RAM to check
  // that it arrived.
  c.Lda(0xC080).Lda(0xD000).Sta(0x0307);
  c.Raw({BRK});
  RunBoth(c);
  // The results lie in page 3, which the language card switches do not move, so they can be read
  // whatever state the program leaves behind.
  EXPECT_EQ(host.Word(0x300), 0x11u);
  EXPECT_EQ(host.Word(0x301), 0x22u);
  EXPECT_EQ(host.Word(0x302), 0x44u);
  EXPECT_EQ(host.Word(0x303), TestRomByte(0xD000));
  EXPECT_EQ(host.Word(0x304), 0x22u);
  EXPECT_EQ(host.Word(0x305), 0x44u);
  EXPECT_EQ(host.Word(0x306), TestRomByte(0xD000));
  EXPECT_EQ(host.Word(0x307), 0x55u);
}

TEST_F(Programs, AuxiliaryMemory) {
  Code c;
  // The program fills 101 bytes, $0800 to $0864. It must stay below $0900, or this store would
  // overwrite its own code.
  c.Imm(0xAA).Sta(0x0900);
  // With RAMWRT on, only writes go to the auxiliary bank: 0xBB lands at 0x10900, and the following
  // read of $0900 still finds the 0xAA in main RAM.
  c.Sta(0xC005).Imm(0xBB).Sta(0x0900).Sta(0xC004);    // RAMWRT
  c.Lda(0x0900).Sta(0x0310);
  // RAMRD moves instruction fetches as well as data, so from here to the store to $C002 the
  // processor runs the copy in auxiliary RAM. The accumulator carries the 0xBB back across the
  // switch.
  c.Sta(0xC003).Lda(0x0900).Sta(0xC002).Sta(0x0311);  // RAMRD
  // Under 80STORE, PAGE2 chooses the bank of the text page, so the same address $0400 takes 0xCC
  // in auxiliary RAM here and 0xDD in main RAM on the next line.
  c.Sta(0xC001).Sta(0xC055).Imm(0xCC).Sta(0x0400);    // 80STORE with PAGE2
  c.Sta(0xC054).Imm(0xDD).Sta(0x0400);
  c.Sta(0xC057).Sta(0xC055).Imm(0xEE).Sta(0x2000).Sta(0xC054);
  c.Sta(0xC056).Sta(0xC055).Imm(0x77).Sta(0x2001).Sta(0xC054).Sta(0xC000);
  // An absolute store to $0080 is subject to ALTZP like any zero-page access, which gives the two
  // banks different values at one address.
  c.Sta(0xC009).Imm(0x99).Sta(0x0080).Sta(0xC008).Imm(0x98).Sta(0x0080);  // ALTZP
  c.Raw({BRK});
  RunBoth(c);
  EXPECT_EQ(host.Word(0x0900), 0xAAu);
  EXPECT_EQ(host.Word(0x10900), 0xBBu);
  EXPECT_EQ(host.Word(0x0310), 0xAAu);
  EXPECT_EQ(host.Word(0x0311), 0xBBu);
  EXPECT_EQ(host.Word(0x10400) & 0xFF, 0xCCu);
  EXPECT_EQ(host.Word(0x0400) & 0xFF, 0xDDu);
  EXPECT_EQ(host.Word(0x12000), 0xEEu) << "80STORE with HIRES pages the hi-res page";
  EXPECT_EQ(host.Word(0x2001), 0x77u) << "without HIRES it does not";
  EXPECT_EQ(host.Word(0x10080), 0x99u);
  EXPECT_EQ(host.Word(0x0080), 0x98u);
}

TEST_F(Programs, VideoSwitches) {
  Code c;
  c.Lda(0xC050).Lda(0xC053).Lda(0xC057).Raw({BRK});
  RunBoth(c);
  // A layer is either a graphics or a HUD layer. The second half of the lookup result tells
  // whether the graphics list has the id; otherwise the HUD list is asked.
  auto active = [&](const std::string& id) {
    auto l = host.GetGFXLayerByID(id);
    return l.second ? l.first->GetActive() : host.GetHUDLayerByID(id).first->GetActive();
  };
  EXPECT_TRUE(active("HGR1"));
  EXPECT_TRUE(active("TEXT"));
  EXPECT_FALSE(active("LOGR"));
  EXPECT_EQ(host.page, "HGR1");
  Code d;
  // This program does not set graphics or hi-res again. It relies on the switches the first one
  // left on, and adds full screen, page 2 and double resolution to reach DHR2.
  d.Lda(0xC052).Lda(0xC055).Lda(0xC05E).Raw({BRK});
  RunBoth(d);
  EXPECT_TRUE(active("DHR2"));
  EXPECT_FALSE(active("HGR1"));
  EXPECT_FALSE(active("TXT2"));
  EXPECT_EQ(host.Peek(0xC01D), 0x80u);
}

TEST_F(Programs, SpeakerAtOneKilohertz) {
  // LDA $C030, then 101 rounds of DEX/BNE and a JMP: 513 cycles a half-period.
  Code c;
  // LDA takes 4 cycles, LDX 2, the loop 101 * 5 - 1 = 504 because the last BNE is not taken, and
  // JMP 3, together 513. Two toggles make a period of 1026 cycles, about 1 ms.
  c.Lda(0xC030).Raw({0xA2, 101, 0xCA, 0xD0, 0xFD, 0x4C, 0x00, 0x08});
  for (size_t i = 0; i < c.bytes.size(); i++) host.SetWord(0x800 + static_cast<int>(i), c.bytes[i]);
  mos6502::Core6502& cpu = host.GetCPU();
  // The program loops for ever, so the processor is stepped by hand for 102300 cycles, a tenth of
  // a second.
  cpu.PC = 0x800;
  cpu.Halted = false;
  while (cpu.GlobalCycles < 1023000 / 10) cpu.FetchExecute();
  host.Chip().speaker->Flush();
  ASSERT_EQ(host.sound.raw.size(), 1u);
  const std::vector<float>& s = host.sound.raw[0];
  std::vector<size_t> rises;
  for (size_t i = 1; i < s.size(); i++)
    if (s[i] > 0 && s[i - 1] == 0) rises.push_back(i);
  ASSERT_GT(rises.size(), 50u);
  // n rises enclose n - 1 periods, hence the divisor.
  const double period = static_cast<double>(rises.back() - rises.front()) / static_cast<double>(rises.size() - 1);
  EXPECT_NEAR(period, 22.05, 1.0) << "samples per period at 22050 Hz: 1 ms";
  // Rises fall on whole samples, so this tolerance admits distances of 21, 22 and 23 only.
  for (size_t k = 1; k < rises.size(); k++) EXPECT_NEAR(static_cast<double>(rises[k] - rises[k - 1]), 22.05, 1.5);
}

// With the built-in machine ROM: its output and input routines.
class RomPrograms : public Programs {
 protected:
  // GTEST_SKIP returns from SetUp, and the test body is then left out, so a build without the
  // image skips these tests instead of failing them.
  void SetUp() override {
    if (!testing::TestRoms::HaveRealRom()) GTEST_SKIP() << "the build has no machine ROM image";
    roms.UseReal(true);
    host.SetSpec("");
    host.Load("apple2.yaml");
  }
};

TEST_F(RomPrograms, COUTPrintsIntoTheTextScreen) {
  // The ROM's output and input go through the vectors at $36 and $38. They are set by hand, low
  // byte first, to $FDF0 and $FD1B, the ROM's own screen and keyboard routines.
  host.Poke(0x36, 0xF0);
  host.Poke(0x37, 0xFD);
  host.Poke(0x38, 0x1B);
  host.Poke(0x39, 0xFD);
  // Left edge, width, top and bottom of the text window: the full 40 by 24 screen.
  host.Poke(0x20, {0, 40, 0, 24});
  host.Poke(0x32, 0xFF);  // normal characters
  const std::string hello = "HELLO";
  Code c;
  c.Raw({0x20, 0x58, 0xFC});  // JSR HOME
  // COUT at $FDED expects the character in the accumulator with bit 7 set, so 'H' (0x48) is loaded
  // as 0xC8.
  for (char ch : hello) c.Imm(ch | 0x80).Raw({0x20, 0xED, 0xFD});
  c.Raw({BRK});
  RunBoth(c);
  types::TextBuffer& text = *host.layers.HUD[0]->Control;
  // HOME put the cursor at the top left. A 40-column character takes every second x in the buffer,
  // so H is at 0, E at 2 and O at 8.
  for (size_t k = 0; k < hello.size(); k++)
    EXPECT_EQ(text.GetValueXY(static_cast<int>(2 * k), 0) & 0xFF, static_cast<uint64_t>(hello[k] | 0x80)) << k;
}

TEST_F(RomPrograms, RDKEYReceivesAQueuedKey) {
  host.Poke(0x38, 0x1B);
  host.Poke(0x39, 0xFD);
  host.Poke(0x20, {0, 40, 0, 24});
  // The key is queued before the program starts, because RDKEY at $FD0C waits until one arrives.
  mm->KeyBufferAdd(0, 'K');
  Code c;
  c.Raw({0x20, 0x58, 0xFC, 0x20, 0x0C, 0xFD}).Sta(0x0300).Raw({BRK});
  RunBoth(c);
  EXPECT_EQ(host.Word(0x300), static_cast<uint64_t>('K' | 0x80));
}

}  // namespace
}  // namespace kestrodyn::hardware
