#include <gtest/gtest.h>

#include "base/console.h"
#include "core/hardware/apple2_io_chip.h"
#include "core/hardware/diskii_card.h"
#include "core/hardware/diskii_functions.h"
#include "core/memory/memory_map.h"
#include "core/settings/settings.h"
#include "disk/nibble_decoder.h"
#include "hardware/test_host.h"
#include "mos6502/core6502.h"
#include "test_support.h"

// The Disk II card in a slot built from the built-in profile, with the
// built-in ROMs, under the processor: boot, read, write and write-back, and
// the slot's disk operations.
namespace kestrodyn::hardware {
namespace {

using testing::InstalledStore;
using testing::RandomBytes;

constexpr int kCardSlot = 1;

struct Machine {
  Machine() {
    roms.UseReal(true);
    host.Load("apple2.yaml");
    auto [device, found] = mm->InterpreterMappableByLabel(kCardSlot, "Apple2IOChip");
    card = dynamic_cast<IOCardDiskII*>(dynamic_cast<Apple2IOChip*>(device)->GetCard(6).get());
  }
  uint8_t Peek(int a) { return static_cast<uint8_t>(host.Peek(a)); }
  void Poke(int a, const std::vector<uint8_t>& bytes) {
    for (uint8_t b : bytes) host.Poke(a++, b);
  }
  // Runs from pc until the processor reaches `until`.
  bool RunUntil(int64_t pc, int64_t until, int64_t limit = 5'000'000) {
    mos6502::Core6502& cpu = host.GetCPU();
    cpu.PC = pc;
    cpu.Halted = false;
    for (int64_t i = 0; i < limit; i++) {
      if (cpu.PC == until) return true;
      if (cpu.FetchExecute() != mos6502::FE_OK) return false;
    }
    return false;
  }

  testing::TestRoms roms;
  std::unique_ptr<memory::MemoryMap> mm = memory::NewMemoryMap();
  testing::TestHost host{mm.get(), kCardSlot};
  IOCardDiskII* card = nullptr;
};

class DiskIIBoot : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testing::TestRoms::HaveRealRom());
    ASSERT_NE(m.card, nullptr);
    settings::PBState[kCardSlot].store(true);
    settings::PureBootVolume[kCardSlot].Set("/local/disks/boot.dsk");
  }
  void TearDown() override {
    settings::PBState[kCardSlot].store(false);
    settings::PureBootVolume[kCardSlot].Set("");
  }
  // A DOS-ordered image with `boot` at the start of track 0, sector 0.
  void InsertDisk(const std::vector<uint8_t>& boot) {
    image = testing::DOSImage(21);
    std::copy(boot.begin(), boot.end(), image.begin());
    store.folder.Put("local/disks/boot.dsk", image);
    ASSERT_TRUE(m.card->InsertHelper(0, "/local/disks/boot.dsk", false));
  }
  std::vector<uint8_t> Sector(int track, int sector) {
    const auto at = image.begin() + (track * 16 + sector) * 256;
    return std::vector<uint8_t>(at, at + 256);
  }
  std::vector<uint8_t> Memory(int at, int n) {
    std::vector<uint8_t> out;
    for (int i = 0; i < n; i++) out.push_back(m.Peek(at + i));
    return out;
  }

  ConsoleCapture console;
  InstalledStore store;
  Machine m;
  std::vector<uint8_t> image;
};

TEST_F(DiskIIBoot, ResetBootsTheDiskAndRunsItsFirstSector) {
  InsertDisk({
      0x01,              // one sector
      0x86, 0x31,        // $0801: STX $31
      0xA9, 0xC3,        //        LDA #$C3
      0x8D, 0x00, 0x20,  //        STA $2000
      0x4C, 0xF0, 0xBF,  //        JMP $BFF0
  });
  m.card->Drive(0).SetHalfTrack(40);
  ASSERT_TRUE(m.RunUntil(0xFA62, 0xBFF0));
  EXPECT_EQ(m.Peek(0x2000), 0xC3);
  EXPECT_EQ(m.Peek(0x31), 0x60);
  EXPECT_EQ(Memory(0x800, 256), Sector(0, 0));
  EXPECT_EQ(m.card->Drive(0).GetHalfTrack(), 0);
  EXPECT_TRUE(m.card->Drive(0).IsOn());
  EXPECT_EQ(m.mm->IntGetLED0(kCardSlot), 1u);
  // The running motor speeds the processor up.
  EXPECT_EQ(m.host.GetCPU().Warp, 8.0);
}

// A second stage reads physical sector 1 of track 0, which a DOS-ordered
// image keeps as its sector 7.
TEST_F(DiskIIBoot, ASecondStageReadsThroughTheReadEntry) {
  InsertDisk({
      0x01,              // one sector for the ROM to load
      0xA5, 0x27,        // $0801: LDA $27
      0xC9, 0x09,        //        CMP #$09   first entry: $0800 just read
      0xD0, 0x13,        //        BNE done
      0xA9, 0x20,        //        LDA #$20   sector 1 into $2000
      0x85, 0x27,        //        STA $27
      0xA9, 0x01,        //        LDA #$01
      0x85, 0x3D,        //        STA $3D
      0xA9, 0x5C,        //        LDA #$5C
      0x85, 0x3E,        //        STA $3E
      0xA9, 0xC6,        //        LDA #$C6
      0x85, 0x3F,        //        STA $3F
      0x6C, 0x3E, 0x00,  //        JMP ($003E) -> $C65C
      0x4C, 0xF0, 0xBF,  // done:  JMP $BFF0
  });
  ASSERT_TRUE(m.RunUntil(0xFA62, 0xBFF0));
  EXPECT_EQ(m.Peek(0x27), 0x21);
  EXPECT_EQ(Memory(0x2000, 256), Sector(0, 7));
}

// 6502 code finds the address field of a sector, writes a new data field
// through the latch and turns the motor off; the disk written back is the
// encoding of the changed image, byte for byte.
TEST_F(DiskIIBoot, ASectorWrittenByTheProcessorIsWrittenBackExactly) {
  InsertDisk({0x01});
  const int physical = 3;
  disk::DSKWrapper changed;
  changed.Data = image;
  const std::vector<uint8_t> sector = RandomBytes(256, 22);
  std::copy(sector.begin(), sector.end(), changed.Data.begin() + disk::DOS_33_SECTOR_ORDER[physical] * 256);
  const std::vector<uint8_t> want = changed.Nibblize();
  // From the end of the address field: six sync bytes, the data field.
  const int from = 416 * physical + 29;
  m.Poke(0x4000, std::vector<uint8_t>(want.begin() + from, want.begin() + from + 355));
  m.Poke(0x300, {
      0xA2, 0x60,              //        LDX #$60
      0xBD, 0x8A, 0xC0,        //        LDA $C08A,X  drive 1
      0xBD, 0x89, 0xC0,        //        LDA $C089,X  motor on
      0xBD, 0x8C, 0xC0,        // find:  LDA $C08C,X
      0x10, 0xFB,              //        BPL find
      0xC9, 0xD5,              //        CMP #$D5
      0xD0, 0xF7,              //        BNE find
      0xBD, 0x8C, 0xC0,        // f2:    LDA $C08C,X
      0x10, 0xFB,              //        BPL f2
      0xC9, 0xAA,              //        CMP #$AA
      0xD0, 0xEE,              //        BNE find
      0xBD, 0x8C, 0xC0,        // f3:    LDA $C08C,X
      0x10, 0xFB,              //        BPL f3
      0xC9, 0x96,              //        CMP #$96
      0xD0, 0xE5,              //        BNE find
      0xA0, 0x00,              //        LDY #0
      0xBD, 0x8C, 0xC0,        // rd:    LDA $C08C,X  address field and epilogue
      0x10, 0xFB,              //        BPL rd
      0x99, 0x00, 0x02,        //        STA $0200,Y
      0xC8,                    //        INY
      0xC0, 0x0B,              //        CPY #11
      0xD0, 0xF3,              //        BNE rd
      0xAD, 0x04, 0x02,        //        LDA $0204    the sector, 4-and-4
      0x38,                    //        SEC
      0x2A,                    //        ROL A
      0x2D, 0x05, 0x02,        //        AND $0205
      0xC9, physical,          //        CMP #physical
      0xD0, 0xCA,              //        BNE find
      0x9D, 0x8F, 0xC0,        //        STA $C08F,X  write mode
      0xA0, 0x00,              //        LDY #0
      0xB9, 0x00, 0x40,        // wr:    LDA $4000,Y
      0x9D, 0x8D, 0xC0,        //        STA $C08D,X  load the latch
      0xBD, 0x8C, 0xC0,        //        LDA $C08C,X  and write it
      0xC8,                    //        INY
      0xD0, 0xF4,              //        BNE wr
      0xB9, 0x00, 0x41,        // wr2:   LDA $4100,Y
      0x9D, 0x8D, 0xC0,        //        STA $C08D,X
      0xBD, 0x8C, 0xC0,        //        LDA $C08C,X
      0xC8,                    //        INY
      0xC0, 99,                //        CPY #99
      0xD0, 0xF2,              //        BNE wr2
      0xBD, 0x8E, 0xC0,        //        LDA $C08E,X  read mode
      0xBD, 0x88, 0xC0,        //        LDA $C088,X  motor off
      0x4C, 0xF0, 0xBF,        //        JMP $BFF0
  });
  ASSERT_TRUE(m.RunUntil(0x300, 0xBFF0));
  ASSERT_TRUE(store.folder.Has("local/disks/boot.nib"));
  const std::vector<uint8_t> written = store.folder.Get("local/disks/boot.nib");
  EXPECT_EQ(written, want);
  auto decoded = disk::testing::DecodeTrack(std::span<const uint8_t>(written).first(6656));
  ASSERT_EQ(decoded.size(), 16u);
  EXPECT_EQ(std::vector<uint8_t>(decoded[physical].bytes.begin(), decoded[physical].bytes.end()), sector);
  EXPECT_EQ(settings::PureBootVolume[kCardSlot].Get(), "/local/disks/boot.nib");
  EXPECT_FALSE(m.card->Drive(0).IsOn());
}

// Nothing of a machine holds itself alive: with the map gone, the I/O chip,
// its cards and their drives are gone too, and each drive's update worker is
// joined before the map it writes through.
TEST(MachineLifetime, TheMapTakesTheChipAndTheDrivesWithIt) {
  testing::TestRoms roms;
  auto mm = memory::NewMemoryMap();
  std::weak_ptr<Apple2IOChip> chip;
  std::weak_ptr<DiskIIDrive> drive;
  {
    testing::TestHost host(mm.get(), kCardSlot);
    host.Load("apple2.yaml");
    auto [device, found] = mm->InterpreterMappableByLabel(kCardSlot, "Apple2IOChip");
    ASSERT_TRUE(found);
    auto* io = dynamic_cast<Apple2IOChip*>(device);
    chip = io->weak_from_this();
    auto* card = dynamic_cast<IOCardDiskII*>(io->GetCard(6).get());
    ASSERT_NE(card, nullptr);
    drive = card->Drive(0).weak_from_this();
    // Rebuilding keeps the old machine until the map goes.
    host.Load("apple2.yaml");
  }
  EXPECT_FALSE(chip.expired());
  mm.reset();
  EXPECT_TRUE(chip.expired());
  EXPECT_TRUE(drive.expired());
}

class SlotDisks : public DiskIIBoot {
 protected:
  void Put(const std::string& name, std::vector<uint8_t> bytes) { store.folder.Put(name.substr(1), bytes); }
};

TEST_F(SlotDisks, InsertTellsWhetherTheDriveHoldsAReadableDisk) {
  Put("/local/a.dsk", testing::DOSImage(1));
  Put("/local/old.dsk", testing::ThirteenSectorImage());

  EXPECT_TRUE(DiskInsert(m.host, 0, "/local/a.dsk", true));
  EXPECT_TRUE(GetDisk(m.host, 0)->WriteProtected);
  EXPECT_FALSE(DiskInsert(m.host, 2, "/local/a.dsk", false));
  EXPECT_EQ(GetDisk(m.host, 2), nullptr);
  EXPECT_FALSE(DiskInsert(m.host, 1, "/local/old.dsk", false));
  EXPECT_NE(GetDisk(m.host, 1), nullptr);
  EXPECT_FALSE(DiskInsert(m.host, 1, "/local/missing.dsk", false));
  EXPECT_EQ(GetDisk(m.host, 1), nullptr);
  EXPECT_FALSE(DiskInsert(m.host, 0, "", false));
  EXPECT_EQ(GetDisk(m.host, 0), nullptr);

  EXPECT_TRUE(DiskInsertBin(m.host, 1, testing::DOSImage(2), "b.dsk", false));
  EXPECT_FALSE(DiskInsertBin(m.host, 1, {}, "b.dsk", false));
  EXPECT_EQ(GetDisk(m.host, 1), nullptr);
}

TEST_F(SlotDisks, AFailedWriteBackKeepsTheDiskAndRefusesTheInsert) {
  Put("/local/a.dsk", testing::DOSImage(1));
  ASSERT_TRUE(DiskInsert(m.host, 0, "/local/a.dsk", false));
  settings::PureBootVolume[kCardSlot].Set("/local/a.dsk");
  std::shared_ptr<disk::DSKWrapper> image = GetDisk(m.host, 0);
  m.card->Drive(0).SetNibble(0, 0xAA);
  image->UpdateTrack(0);
  files::SetFileStore(std::make_shared<testing::WriteRefusingStore>(store.layer));

  Error err;
  EXPECT_FALSE(DiskInsert(m.host, 0, "", false, &err));
  EXPECT_EQ(err, Error("disk full"));
  err = Error();
  EXPECT_FALSE(DiskInsertBin(m.host, 0, testing::DOSImage(2), "b.dsk", false, &err));
  EXPECT_EQ(err, Error("disk full"));
  EXPECT_EQ(GetDisk(m.host, 0), image);
  EXPECT_TRUE(image->IsChanged());
}

TEST_F(SlotDisks, ProtectionAndSwapReachEveryCard) {
  ASSERT_TRUE(DiskInsertBin(m.host, 0, testing::DOSImage(3), "a.dsk", false));
  ASSERT_TRUE(DiskInsertBin(m.host, 1, testing::DOSImage(4), "b.dsk", false));
  auto a = GetDisk(m.host, 0);
  SetWriteProtect(m.host, 2, true);
  EXPECT_TRUE(a->WriteProtected);
  DiskSwap(m.host);
  EXPECT_EQ(GetDisk(m.host, 1), a);
}

TEST_F(SlotDisks, ASlotWithoutAChipHasNoDisks) {
  auto mm = memory::NewMemoryMap();
  testing::TestHost bare(mm.get(), 3);
  EXPECT_FALSE(DiskInsertBin(bare, 0, testing::DOSImage(1), "a.dsk", false));
  EXPECT_EQ(GetDisk(bare, 0), nullptr);
  SetWriteProtect(bare, 0, true);
  DiskSwap(bare);
}

}  // namespace
}  // namespace kestrodyn::hardware
