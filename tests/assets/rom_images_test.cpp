#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>

#include "assets/assets.h"
#include "support/assert_ok.h"

namespace kestrodyn::assets {
namespace {

constexpr char kMachineRom[] = "data/apple2e_enhanced_aw.rom";
constexpr char kDiskRom[] = "data/diskii_aw.rom";

std::span<const uint8_t> Image(const char* name) {
  auto data = Get(name);
  EXPECT_OK(data) << name;
  return data ? *data : std::span<const uint8_t>();
}

// The machine ROM holds address A at offset A - $C000.
uint8_t At(std::span<const uint8_t> rom, int address) { return rom[address - 0xC000]; }
int WordAt(std::span<const uint8_t> rom, int address) {
  return At(rom, address) | At(rom, address + 1) << 8;
}

TEST(RomImages, SizesAreThoseTheProfilesName) {
  EXPECT_EQ(Image(kMachineRom).size(), 16384u);
  EXPECT_EQ(Image(kDiskRom).size(), 256u);
}

TEST(RomImages, VectorsPointAtResetIrqAndNmi) {
  auto rom = Image(kMachineRom);
  ASSERT_EQ(rom.size(), 16384u);
  EXPECT_EQ(WordAt(rom, 0xFFFA), 0x03FB);  // NMI through page three
  EXPECT_EQ(WordAt(rom, 0xFFFC), 0xFA62);
  EXPECT_EQ(WordAt(rom, 0xFFFE), 0xFA40);
}

// Each entry point starts with the instruction its routine begins with: a
// moved routine shows here as a different opcode (or a BRK of the padding).
TEST(RomImages, EntryPointsHoldTheirRoutines) {
  constexpr uint8_t JMP = 0x4C, JSR = 0x20, RTS = 0x60, PHA = 0x48, LDA_IMM = 0xA9, LDY_IMM = 0xA0,
                    LDX_IMM = 0xA2, LDA_ZP = 0xA5, LDA_ABS = 0xAD, STA_ZP = 0x85, BIT_ABS = 0x2C,
                    CLD = 0xD8, TYA = 0x98, TXA = 0x8A, NOP = 0xEA, LDY_ZP = 0xA4, STY_ZP = 0x84,
                    AND_IMM = 0x29, CMP_IMM = 0xC9, JMP_IND = 0x6C;
  struct Entry {
    const char* name;
    int address;
    uint8_t opcode;
  };
  const Entry entries[] = {
      {"PLOT", 0xF800, JMP},     {"PLOT1", 0xF80E, JMP},    {"HLINE", 0xF819, JMP},
      {"VLINE", 0xF828, JMP},    {"CLRSCR", 0xF832, JMP},   {"CLRTOP", 0xF836, JMP},
      {"GBASCALC", 0xF847, JMP}, {"NEXTCOL", 0xF85F, JMP},  {"SETCOL", 0xF864, JMP},
      {"SCRN", 0xF871, JMP},     {"PRNTYX", 0xF940, TYA},   {"PRNTAX", 0xF941, JSR},
      {"PRNTX", 0xF944, TXA},    {"PRBLNK", 0xF948, LDX_IMM}, {"PRBL2", 0xF94A, LDA_IMM},
      {"IRQ", 0xFA40, STA_ZP},   {"OLDBRK", 0xFA59, JMP},   {"RESET", 0xFA62, CLD},
      {"PWRUP", 0xFAA6, LDX_IMM}, {"REGDSP", 0xFAD7, JSR},  {"PREAD", 0xFB1E, LDA_ABS},
      {"INIT", 0xFB2F, BIT_ABS}, {"SETTXT", 0xFB39, BIT_ABS}, {"SETGR", 0xFB40, BIT_ABS},
      {"SETWND", 0xFB4B, STA_ZP}, {"TABV", 0xFB5B, STA_ZP},  {"APPLEII", 0xFB60, JMP},
      {"SETPWRC", 0xFB6F, LDA_ABS}, {"BASCALC", 0xFBC1, PHA}, {"BELL1", 0xFBDD, JMP},
      {"BELL2", 0xFBE4, JMP},    {"STORADV", 0xFBF0, JMP},  {"ADVANCE", 0xFBF4, JMP},
      {"VIDOUT", 0xFBFD, JMP},   {"BS", 0xFC10, JMP},       {"UP", 0xFC1A, JMP},
      {"VTAB", 0xFC22, LDA_ZP},  {"VTABZ", 0xFC24, JSR},    {"CLREOP", 0xFC42, NOP},
      {"CLREOP+2", 0xFC44, JMP}, {"HOME", 0xFC58, JMP},     {"CR", 0xFC62, JMP},
      {"LF", 0xFC66, JMP},       {"SCROLL", 0xFC70, JMP},   {"CLREOL", 0xFC9C, LDY_ZP},
      {"CLEOLZ", 0xFC9E, JMP},   {"WAIT", 0xFCA8, PHA},     {"NXTA4", 0xFCB4, JMP},
      {"NXTA1", 0xFCBA, JMP},    {"HEADR", 0xFCC9, RTS},    {"RDKEY", 0xFD0C, JMP},
      {"KEYIN", 0xFD1B, JMP},    {"RDCHAR", 0xFD35, JMP},   {"wait for Ctrl-C", 0xFD5A, LDA_ABS},
      {"GETLNZ", 0xFD67, JSR},   {"GETLN", 0xFD6A, LDA_ZP}, {"GETLN1", 0xFD6F, JMP},
      {"CROUT1", 0xFD8B, JSR},   {"CROUT", 0xFD8E, JMP},    {"PRA1", 0xFD92, JMP},
      {"PRBYTE", 0xFDDA, PHA},   {"PRHEX", 0xFDE3, AND_IMM}, {"PRHEXZ", 0xFDE5, CMP_IMM},
      {"COUT", 0xFDED, JMP_IND}, {"COUT1", 0xFDF0, JMP},    {"COUTZ", 0xFDF6, JMP},
      {"MOVE", 0xFE2C, JMP},     {"VERIFY", 0xFE36, JMP},   {"SETINV", 0xFE80, LDY_IMM},
      {"SETNORM", 0xFE84, LDY_IMM}, {"SETIFLG", 0xFE86, STY_ZP}, {"SETKBD", 0xFE89, LDA_IMM},
      {"INPORT", 0xFE8B, LDX_IMM}, {"SETVID", 0xFE93, LDA_IMM}, {"OUTPORT", 0xFE95, LDX_IMM},
      {"XBASIC", 0xFEB0, JMP},   {"BASCONT", 0xFEB3, JMP},  {"GO", 0xFEB6, JMP},
      {"WRITE", 0xFECD, RTS},    {"READ", 0xFEFD, RTS},     {"PRERR", 0xFF2D, LDA_IMM},
      {"BELL", 0xFF3A, LDA_IMM}, {"IOREST", 0xFF3F, LDA_ZP}, {"IOSAVE", 0xFF4A, STA_ZP},
      {"IORTS", 0xFF58, RTS},    {"OLDRST", 0xFF59, JSR},   {"MON", 0xFF65, CLD},
      {"MONZ", 0xFF69, JMP},     {"power-on PC", 0xFFEE, JMP},
      // The BASIC area: the entries machine code calls.
      {"stack reset", 0xD683, RTS}, {"BASIC cold start", 0xE000, JMP},
      {"BASIC warm start", 0xE003, JMP}, {"HCLR", 0xF3F2, LDA_IMM}, {"BKGND", 0xF3F6, LDA_ZP},
      {"graphics helper", 0xF5CB, RTS},
      // The slot-3 page of the internal firmware.
      {"slot 3", 0xC300, PHA},
  };
  auto rom = Image(kMachineRom);
  ASSERT_EQ(rom.size(), 16384u);
  for (const Entry& e : entries) {
    EXPECT_EQ(At(rom, e.address), e.opcode) << e.name << " at $" << std::hex << e.address;
  }
}

TEST(RomImages, MachineIdentificationBytes) {
  auto rom = Image(kMachineRom);
  ASSERT_EQ(rom.size(), 16384u);
  EXPECT_EQ(At(rom, 0xFBB3), 0x06);  // a IIe
  EXPECT_EQ(At(rom, 0xFBC0), 0xE0);  // with the enhanced firmware
}

// The autostart scan and disk systems know a disk controller by these bytes;
// the internal slot-3 page must not look like one.
TEST(RomImages, OnlyTheDiskRomCarriesTheControllerSignature) {
  auto disk = Image(kDiskRom);
  auto rom = Image(kMachineRom);
  ASSERT_EQ(disk.size(), 256u);
  ASSERT_EQ(rom.size(), 16384u);
  auto signed_as_disk = [](auto page) {
    return page[1] == 0x20 && page[3] == 0x00 && page[5] == 0x03 && page[7] == 0x3C;
  };
  EXPECT_TRUE(signed_as_disk(disk));
  EXPECT_EQ(disk[0xFF], 0x00);  // a 16-sector controller
  EXPECT_FALSE(signed_as_disk(rom.subspan(0xC300 - 0xC000, 256)));
}

TEST(RomImages, DiskRomLayout) {
  auto disk = Image(kDiskRom);
  ASSERT_EQ(disk.size(), 256u);
  // The read entry a second boot stage calls: it starts by looking for an
  // address field prologue ($96 is its third byte).
  EXPECT_EQ(disk[0x5C], 0xA0);
  EXPECT_EQ(disk[0x5D], 0x96);
  auto contains = [&](std::initializer_list<uint8_t> bytes) {
    for (size_t i = 0; i + bytes.size() <= disk.size(); i++)
      if (std::equal(bytes.begin(), bytes.end(), disk.begin() + i)) return true;
    return false;
  };
  EXPECT_TRUE(contains({0x20, 0xA8, 0xFC}));  // JSR WAIT while stepping
  EXPECT_TRUE(contains({0x20, 0x58, 0xFF}));  // JSR IORTS to find the slot
  EXPECT_TRUE(contains({0x4C, 0x01, 0x08}));  // JMP $0801
  // Slot-independent: no absolute jump or call into the slot's own page.
  for (size_t i = 0; i + 2 < disk.size(); i++) {
    if (disk[i] == 0x4C || disk[i] == 0x20 || disk[i] == 0x6C) {
      EXPECT_NE(disk[i + 2] & 0xF0, 0xC0) << "absolute jump at offset " << i;
    }
  }
}

}  // namespace
}  // namespace kestrodyn::assets
