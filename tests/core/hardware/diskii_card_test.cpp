/*
 * Drives a Disk II card through its sixteen I/O registers and its insert, eject and swap helpers.
 * A test puts a disk image into the store, inserts it and names it as the slot's boot volume,
 * since that setting supplies the file name for writing back. Bytes sent through the latch change
 * only the disk's nibbles. Motor off, eject or a new insert then saves a changed disk as a .nib
 * file and points the boot setting at it. When saving fails, the disk stays in the drive and
 * remains marked as changed.
 */
#include "core/hardware/diskii_card.h"

#include <gtest/gtest.h>

#include "base/console.h"
#include "core/memory/memory_map.h"
#include "core/settings/settings.h"
#include "disk/nibble_decoder.h"
#include "support/assert_ok.h"
#include "test_support.h"

namespace kestrodyn::hardware {
namespace {

using testing::DOSImage;
using testing::InstalledStore;

constexpr int kSlot = 4;
constexpr int kRead = 0;
constexpr int kWrite = 1;

TEST(WriteBackTarget, NamesTheNibbleFile) {
  struct Case {
    const char* name;
    const char* target;
  };
  const Case cases[] = {
      {"/local/games/zork.dsk", "/local/games/zork.nib"},
      {"local:/home/user/zork.dsk", "/local/mydisks/zork.nib"},
      {"/appleii/dos33.po", "/local/mydisks/dos33.nib"},
      {"/local/games/zork.nib", "/local/games/zork.nib"},
      {"/local/games/zork", "/local/games/zork"},
      {"/local/a.dsk/b.dsk", "/local/a.dsk/b.nib"},
      {"/local/a.dsk/b", "/local/a.dsk/b"},
      {"local/x.do", "local/x.nib"},
      {"zork.dsk.dsk", "/local/mydisks/zork.dsk.nib"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto target = WriteBackTarget(c.name);
    ASSERT_OK(target);
    EXPECT_EQ(*target, c.target);
  }
  // With no file name after the last slash there is nothing to write to, so the result is an
  // error.
  for (const char* nameless : {"", "/local/games/", "/"}) EXPECT_FALSE(WriteBackTarget(nameless).Ok()) << nameless;
}

class Card : public ::testing::Test {
 protected:
  // The boot volume settings are global and outlive the card, so they are cleared before and after
  // each test to keep one test's disk names out of the next.
  void SetUp() override {
    settings::PureBootVolume[kSlot].Set("");
    settings::PureBootVolume2[kSlot].Set("");
    card->Init(6);
  }
  void TearDown() override {
    settings::PureBootVolume[kSlot].Set("");
    settings::PureBootVolume2[kSlot].Set("");
  }

  // HandleIO hands its answer back through the value argument, so the result is what the card left
  // there, for writes as well as reads.
  uint64_t Access(int reg, int type = kRead, uint64_t value = 0) {
    card->HandleIO(reg, value, type);
    return value;
  }
  // Puts a test disk into the drive and names it as the slot's boot volume.
  void InsertNamed(int drive, const std::string& name, uint32_t seed) {
    // The store's keys have no leading slash, so the first character of the name is dropped.
    store.folder.Put(name.substr(1), DOSImage(seed));
    ASSERT_TRUE(card->InsertHelper(drive, name, false));
    (drive == 0 ? settings::PureBootVolume : settings::PureBootVolume2)[kSlot].Set(name);
  }
  // The disk bytes that a write sends through the latch: load, then shift.
  void WriteThroughLatch(const std::vector<uint8_t>& bytes) {
    // Register 0xF switches to write mode and 0xE back to read mode; the bytes have to be sent
    // between the two.
    Access(0xF);
    for (uint8_t b : bytes) {
      Access(0xD, kWrite, b);
      Access(0xC);
    }
    Access(0xE);
  }
  // Changes one nibble of drive 0's disk the way the processor would.
  void Scribble() {
    // The motor is left running, so the caller decides when the change is written back, by motor
    // off, eject or insert.
    Access(0x9);
    card->Drive(0).SetNibbleOffset(0);
    WriteThroughLatch({0xAA});
  }

  ConsoleCapture console;
  InstalledStore store;
  std::unique_ptr<memory::MemoryMap> mm = memory::NewMemoryMap();
  std::vector<bool> activity;
  // The card keeps a raw pointer to the memory map and a callback into this fixture. It is
  // declared last so that it is destroyed before both of them.
  std::shared_ptr<IOCardDiskII> card = NewIOCardDiskII(mm.get(), kSlot, [this](bool on) { activity.push_back(on); });
};

TEST_F(Card, MostRegistersReadAsZero) {
  InsertNamed(0, "/local/games/a.dsk", 1);
  // Registers 12 to 14 are left out because they belong to the data latch and the write-protect
  // sense.
  for (int reg : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 15}) EXPECT_EQ(Access(reg), 0u) << reg;
}

TEST_F(Card, MotorsAndLightsFollowTheSelectedDrive) {
  Access(0x9);
  EXPECT_EQ(mm->IntGetLED0(kSlot), 1u);
  EXPECT_EQ(activity, std::vector<bool>{true});
  EXPECT_FALSE(settings::UserCanChangeSpeed());
  // Selecting the other drive darkens the first drive's light but does not stop its motor, and it
  // makes no activity call.
  Access(0xB);
  EXPECT_EQ(card->Current(), 1);
  EXPECT_EQ(mm->IntGetLED0(kSlot), 0u);
  EXPECT_TRUE(card->Drive(0).IsOn());
  EXPECT_FALSE(card->Drive(1).IsOn());
  Access(0x9);
  EXPECT_EQ(mm->IntGetLED1(kSlot), 1u);
  Access(0xA);
  EXPECT_EQ(mm->IntGetLED1(kSlot), 0u);
  // Motor off stops just the selected drive, here drive 0. Drive 1 keeps turning, yet the speed
  // can be changed again.
  Access(0x8);
  EXPECT_FALSE(card->Drive(0).IsOn());
  EXPECT_TRUE(card->Drive(1).IsOn());
  EXPECT_TRUE(settings::UserCanChangeSpeed());
  EXPECT_EQ(activity, (std::vector<bool>{true, true, false}));
}

TEST_F(Card, LatchAndProtectionRegisters) {
  EXPECT_EQ(Access(0xE), 0u);
  InsertNamed(0, "/local/games/a.dsk", 1);
  EXPECT_EQ(Access(0xE), 0u);
  card->SetWriteProtect(0, true);
  // Write protection is reported in the top bit; with no disk or an unprotected one the register
  // reads 0.
  EXPECT_EQ(Access(0xE), 0x80u);

  DiskIIDrive& drive = card->Drive(0);
  drive.SetLatch(0x33);
  drive.SetSpinCount(0);
  const std::vector<uint8_t> nib = card->GetDisk(0)->Nibblize();
  EXPECT_EQ(Access(0xD), nib[0]);
  EXPECT_EQ(drive.GetLatch(), 0x33);
  // No write mode was selected and the disk is protected: the access still answers with the first
  // nibble, and the latch ends up as 0xFF, not 0x44.
  EXPECT_EQ(Access(0xD, kWrite, 0x44), nib[0]);
  EXPECT_EQ(drive.GetLatch(), 0xFF);
}

TEST_F(Card, WriteProtectByDriveNumber) {
  InsertNamed(0, "/local/games/a.dsk", 1);
  InsertNamed(1, "/local/games/b.dsk", 2);
  // Drive numbers wrap at two, so 3 means drive 1. Of -1 and -2 at least one reaches drive 0, but
  // -1 does not reach drive 1, whose protection survives the last call below.
  card->SetWriteProtect(3, true);
  EXPECT_TRUE(card->GetDisk(1)->WriteProtected);
  card->SetWriteProtect(-1, true);
  card->SetWriteProtect(-2, true);
  EXPECT_TRUE(card->GetDisk(0)->WriteProtected);
  card->SetWriteProtect(0, false);
  card->SetWriteProtect(-1, false);
  EXPECT_FALSE(card->GetDisk(0)->WriteProtected);
  EXPECT_TRUE(card->GetDisk(1)->WriteProtected);
}

// A sector written as the disk's own encoding comes back byte for byte in the
// written-back nibble image.
TEST_F(Card, MotorOffWritesAChangedDiskBackExactly) {
  InsertNamed(0, "/local/games/zork.dsk", 3);
  std::shared_ptr<disk::DSKWrapper> image = card->GetDisk(0);
  // This second image holds the expected outcome: the sector is replaced in its plain data and the
  // whole disk encoded again, to be compared with what the card writes.
  disk::DSKWrapper changed;
  changed.Data = image->Data;
  changed.CurrentSectorOrder = image->CurrentSectorOrder;
  const std::vector<uint8_t> sector = testing::RandomBytes(256, 8);
  const int track = 0;
  const int slot = 5;
  // Here slot is a physical sector number. The sector order maps it to the sector's place in the
  // image, and each sector takes 256 bytes.
  std::copy(sector.begin(), sector.end(), changed.Data.begin() + (track * 16 + changed.CurrentSectorOrder[slot]) * 256);
  const std::vector<uint8_t> want = changed.Nibblize();

  // The data field of physical sector 5 of track 0: prologue, 343 nibbles,
  // epilogue.
  const int field = 416 * slot + 35;
  Access(0x9);
  card->Drive(0).SetNibbleOffset(field);
  WriteThroughLatch(std::vector<uint8_t>(want.begin() + field, want.begin() + field + 349));
  Access(0x8);

  ASSERT_TRUE(store.folder.Has("local/games/zork.nib"));
  const std::vector<uint8_t> written = store.folder.Get("local/games/zork.nib");
  EXPECT_EQ(written, want);
  // A track is 16 * 416 = 6656 nibbles, so this decodes track 0 alone.
  auto decoded = disk::testing::DecodeTrack(std::span<const uint8_t>(written).first(6656));
  ASSERT_EQ(decoded.size(), 16u);
  EXPECT_EQ(std::vector<uint8_t>(decoded[slot].bytes.begin(), decoded[slot].bytes.end()), sector);
  EXPECT_EQ(settings::PureBootVolume[kSlot].Get(), "/local/games/zork.nib");
  EXPECT_FALSE(image->IsChanged());
  EXPECT_EQ(console.Output() + console.Log(), "") << "a write-back that works is not on the terminal without -verbose";
  // The image bytes themselves never change.
  EXPECT_EQ(image->Data, DOSImage(3));

  // Nothing changed since: a second motor off writes nothing.
  std::filesystem::remove(store.folder.Path() / "local/games/zork.nib");
  Access(0x9);
  Access(0x8);
  EXPECT_FALSE(store.folder.Has("local/games/zork.nib"));
}

TEST_F(Card, SecondDriveWritesBackUnderItsOwnBootName) {
  InsertNamed(1, "/appleii/dos33.po", 4);
  // The drive has to be selected first, because the motor and latch registers act on the selected
  // drive.
  Access(0xB);
  Access(0x9);
  card->Drive(1).SetNibbleOffset(0);
  WriteThroughLatch({0xAA, 0xBB});
  Access(0x8);
  ASSERT_TRUE(store.folder.Has("local/mydisks/dos33.nib"));
  // The second byte lands in the second nibble, so the drive moves on by one for each byte
  // written.
  EXPECT_EQ(store.folder.Get("local/mydisks/dos33.nib")[1], 0xBB);
  EXPECT_EQ(settings::PureBootVolume2[kSlot].Get(), "/local/mydisks/dos33.nib");
  EXPECT_EQ(settings::PureBootVolume[kSlot].Get(), "");
}

TEST_F(Card, AFailedWriteBackKeepsTheChangesAndSaysSo) {
  InsertNamed(0, "/local/games/zork.dsk", 5);
  Scribble();
  // The refusing store goes in only after the insert, which still needs to read the image.
  files::SetFileStore(std::make_shared<testing::WriteRefusingStore>(store.layer));
  Access(0x8);
  EXPECT_TRUE(card->GetDisk(0)->IsChanged());
  EXPECT_EQ(settings::PureBootVolume[kSlot].Get(), "/local/games/zork.dsk");
  EXPECT_NE(console.Log().find(">>> Failed to flush disk to /local/games/zork.nib: disk full\n"), std::string::npos);
  EXPECT_EQ(console.Log().find(">>> Flushed"), std::string::npos);

  // The next motor off tries again.
  store.Install();
  Access(0x9);
  Access(0x8);
  EXPECT_FALSE(card->GetDisk(0)->IsChanged());
  EXPECT_EQ(store.folder.Get("local/games/zork.nib")[0], 0xAA);
}

// A changed disk whose write-back fails exists nowhere else: eject and insert
// both leave it in the drive and say why.
TEST_F(Card, AFailedWriteBackKeepsTheDiskInTheDrive) {
  InsertNamed(0, "/local/games/zork.dsk", 5);
  std::shared_ptr<disk::DSKWrapper> image = card->GetDisk(0);
  Scribble();
  // The replacement disk exists, so the insert below can fail only because the old disk cannot be
  // saved.
  store.folder.Put("local/games/other.dsk", DOSImage(6));
  files::SetFileStore(std::make_shared<testing::WriteRefusingStore>(store.layer));

  EXPECT_EQ(card->EjectHelper(0), Error("disk full"));
  EXPECT_EQ(card->GetDisk(0), image);
  EXPECT_EQ(card->GetVolumes()[0], "zork.dsk");

  Error err;
  EXPECT_FALSE(card->InsertHelper(0, "/local/games/other.dsk", false, &err));
  EXPECT_EQ(err, Error("disk full"));
  // The error is cleared so that the text checked next must come from the second insert.
  err = Error();
  EXPECT_FALSE(card->InsertHelperBin(0, DOSImage(7), "x.dsk", false, &err));
  EXPECT_EQ(err, Error("disk full"));
  EXPECT_EQ(card->GetDisk(0), image);
  EXPECT_TRUE(image->IsChanged());
  EXPECT_EQ(card->Drive(0).GetNibble(0), 0xAA);

  // Once the store takes it, the eject goes through.
  store.Install();
  EXPECT_OK(card->EjectHelper(0));
  EXPECT_EQ(card->GetDisk(0), nullptr);
  EXPECT_EQ(store.folder.Get("local/games/zork.nib")[0], 0xAA);
}

TEST_F(Card, ADiskWithoutANameIsNotWrittenBack) {
  // The name given here only labels the disk. The boot volume setting is not filled in, so the
  // write-back finds no target, logs the failure and leaves the disk marked as changed.
  ASSERT_TRUE(card->InsertHelperBin(0, DOSImage(6), "game.dsk", false));
  Scribble();
  Access(0x8);
  EXPECT_TRUE(card->GetDisk(0)->IsChanged());
  EXPECT_FALSE(store.folder.Has("local/mydisks"));
  EXPECT_NE(console.Log().find(">>> Failed to flush disk to : no file name"), std::string::npos);
}

TEST_F(Card, EjectingOrReplacingAChangedDiskWritesItBackFirst) {
  InsertNamed(0, "/local/games/one.dsk", 7);
  Scribble();
  EXPECT_OK(card->EjectHelper(0));
  EXPECT_EQ(card->GetDisk(0), nullptr);
  EXPECT_EQ(card->GetVolumes()[0], "Empty");
  EXPECT_EQ(store.folder.Get("local/games/one.nib")[0], 0xAA);

  InsertNamed(0, "/local/games/two.dsk", 8);
  Scribble();
  store.folder.Put("local/games/three.dsk", DOSImage(9));
  ASSERT_TRUE(card->InsertHelper(0, "/local/games/three.dsk", false));
  // The outgoing disk is saved under its own name before three.dsk takes its place.
  EXPECT_EQ(store.folder.Get("local/games/two.nib")[0], 0xAA);
  EXPECT_EQ(card->GetVolumes()[0], "three.dsk");
}

TEST_F(Card, InsertsReportWhetherTheDiskWentIn) {
  store.folder.Put("local/games/ok.dsk", DOSImage(1));
  store.folder.Put("local/games/short.dsk", std::vector<uint8_t>(1000));
  EXPECT_TRUE(card->InsertHelper(0, "/local/games/ok.dsk", false));
  // A 1000-byte file is not a whole disk image. The refusal leaves ok.dsk in the drive, as the
  // volume list at the end shows.
  EXPECT_FALSE(card->InsertHelper(0, "/local/games/short.dsk", false));
  EXPECT_FALSE(card->InsertHelper(1, "/local/games/missing.dsk", false));
  EXPECT_FALSE(card->InsertHelper(2, "/local/games/ok.dsk", false));
  EXPECT_FALSE(card->InsertHelperBin(0, std::vector<uint8_t>(10), "x.dsk", false));
  EXPECT_FALSE(card->InsertHelperBin(-1, DOSImage(1), "x.dsk", false));
  EXPECT_TRUE(card->HasDisk(0));
  EXPECT_FALSE(card->HasDisk(1));
  EXPECT_FALSE(card->HasDisk(2));
  EXPECT_EQ(card->GetDisk(2), nullptr);
  EXPECT_EQ(card->GetVolumes(), (std::vector<std::string>{"ok.dsk", "Empty"}));
}

TEST_F(Card, SwapExchangesDisksNamesAndNibbles) {
  InsertNamed(0, "/local/games/a.dsk", 11);
  InsertNamed(1, "/local/games/b.dsk", 12);
  auto a = card->GetDisk(0);
  auto b = card->GetDisk(1);
  Access(0xB);
  Access(0x9);
  // The head position belongs to the drive, not the disk: drive 1 is still at half track 6 after
  // the swap, although it now holds the other disk. The swap also selects drive 0 and stops both
  // motors.
  card->Drive(1).SetHalfTrack(6);
  card->SwapDisks();
  EXPECT_EQ(card->Current(), 0);
  EXPECT_EQ(card->GetDisk(0), b);
  EXPECT_EQ(card->GetDisk(1), a);
  EXPECT_EQ(card->GetVolumes(), (std::vector<std::string>{"b.dsk", "a.dsk"}));
  EXPECT_FALSE(card->Drive(0).IsOn());
  EXPECT_FALSE(card->Drive(1).IsOn());
  EXPECT_EQ(card->Drive(1).GetHalfTrack(), 6);
  EXPECT_EQ(card->Drive(1).GetTrackStartOffset(), 0);
  const std::vector<uint8_t> bNibbles = b->Nibblize();
  // The last index is the final nibble of the disk: 35 tracks * 6656 - 1 = 232959.
  for (int i : {0, 1000, 232959}) EXPECT_EQ(card->Drive(0).GetNibble(i), bNibbles[i]);
  EXPECT_EQ(b->GetNibbles(), bNibbles);
  EXPECT_EQ(a->GetNibbles(), a->Nibblize());
}

}  // namespace
}  // namespace kestrodyn::hardware
