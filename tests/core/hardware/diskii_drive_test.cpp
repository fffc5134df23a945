/*
 * Checks a Disk II drive on its own, without a card or processor, by comparing what it reads and
 * stores with the encoded disk image. The drive keeps its head position, dirty-track bits and
 * nibbles in words of a memory map, so tests look at them both through the drive and straight in
 * the map. A write takes the latch to the nibble under the head and marks the track dirty; an
 * update pass, run by UpdateDisk or a worker thread, clears the mark and flags the disk as
 * changed. Tests that need the printed messages clear the global kfmt::SILENT and set it back.
 */
#include "core/hardware/diskii_drive.h"

#include <gtest/gtest.h>

#include <thread>

#include "base/console.h"
#include "core/memory/memory_map.h"
#include "fmt/kfmt.h"
#include "support/assert_ok.h"
#include "test_support.h"

namespace kestrodyn::hardware {
namespace {

using testing::DOSImage;
using testing::InstalledStore;

constexpr int kDriveSlot = 2;

class Drive : public ::testing::Test {
 protected:
  // Keeps a separate copy of the encoded image in nibbles, so later writes to the drive leave the
  // expected values alone.
  void Insert(uint32_t seed = 1) {
    ASSERT_OK(drive->InsertDiskBin(DOSImage(seed), "test.dsk", false));
    nibbles = drive->GetDisk()->Nibblize();
  }
  uint64_t BlockWord(int base, int word) { return mm->R(memory::MemoryMap::MEMBASE(kDriveSlot) + base + word); }
  void MotorOn() { drive->SetOn(true); }

  ConsoleCapture console;
  std::unique_ptr<memory::MemoryMap> mm = memory::NewMemoryMap();
  std::vector<bool> activations;
  // Declared after mm and activations because it holds a raw pointer to the map and its callback
  // fills the vector. Members are destroyed in reverse order, so the fixture lets go of the drive
  // before either of them.
  std::shared_ptr<DiskIIDrive> drive =
      std::make_shared<DiskIIDrive>(mm.get(), kDriveSlot, 0, [this](bool on) { activations.push_back(on); });
  std::vector<uint8_t> nibbles;
};

// Word 0 holds the half track and word 8 one dirty bit per track, so track 3 gives 1 << 3 = 8.
// Nibbles start at word 10, eight to a word with the lowest in the low byte: nibbles 8 and 9 share
// word 11, as 0xCD and 0xAB << 8.
TEST_F(Drive, StateLivesInTheSlotsDriveBlock) {
  drive->SetHalfTrack(7);
  drive->SetDirty(3, true);
  drive->SetNibble(9, 0xAB);
  drive->SetNibble(8, 0xCD);
  EXPECT_EQ(BlockWord(DiskIIDrive::kDrive0Block, 0), 7u);
  EXPECT_EQ(BlockWord(DiskIIDrive::kDrive0Block, 8), 8u);
  EXPECT_EQ(BlockWord(DiskIIDrive::kDrive0Block, 11), 0xABCDu);
  EXPECT_EQ(drive->GetNibble(9), 0xAB);
  drive->SetNibble(9, 0x11);
  EXPECT_EQ(BlockWord(DiskIIDrive::kDrive0Block, 11), 0x11CDu);
  EXPECT_TRUE(drive->GetDirty(3));
  EXPECT_FALSE(drive->GetDirty(4));
  drive->ClearTrackState();
  EXPECT_FALSE(drive->GetDirtyTracks()[3]);

  DiskIIDrive second(mm.get(), kDriveSlot, 1, nullptr);
  // The last nibble of 35 tracks: 35 * 6656 - 1 = 232959. It falls in word 10 + 232959 / 8 = 29129
  // = 0x71C9, at byte 7, hence the shift by 56.
  second.SetNibble(232959, 0x5A);
  EXPECT_EQ(BlockWord(DiskIIDrive::kDrive1Block, 0x71C9), uint64_t{0x5A} << 56);
  // A new drive takes the block's words as they are.
  DiskIIDrive again(mm.get(), kDriveSlot, 0, nullptr);
  EXPECT_EQ(again.GetHalfTrack(), 7);
  EXPECT_EQ(again.GetNibble(9), 0x11);
}

TEST_F(Drive, StepperMovesTheHeadOnlyWithTheMotorOn) {
  // An odd register turns a magnet on and an even one turns it off, with the phase in reg / 2.
  // Register 3 is phase 1 on, which sets bit 1 even while the motor is off.
  drive->Step(3);
  EXPECT_EQ(drive->GetMagnets(), 0b10);
  EXPECT_EQ(drive->GetHalfTrack(), 0);
  drive->Step(2);
  EXPECT_EQ(drive->GetMagnets(), 0);

  MotorOn();
  struct Move {
    int reg;
    int halfTrack;
  };
  // Phase 1 pulls the head from 0 to 1 and phase 2 pulls it on to 2. Releasing a magnet leaves the
  // head where it is.
  for (Move m : {Move{3, 1}, Move{0, 1}, Move{5, 2}, Move{2, 2}, Move{4, 2}}) {
    drive->Step(m.reg);
    EXPECT_EQ(drive->GetHalfTrack(), m.halfTrack) << "register " << m.reg;
  }
  EXPECT_EQ(drive->GetTrackStartOffset(), 6656);
  EXPECT_EQ(drive->GetNibbleOffset(), 0);

  // Down from half track 2 through phases 1 and 0; phase 3 then pulls
  // against the stop at 0.
  for (int reg : {3, 1, 2, 0, 7, 6}) drive->Step(reg);
  EXPECT_EQ(drive->GetHalfTrack(), 0);
  // Walking up all the way stops at 70, which reads track 34.
  drive->Step(1);
  for (int i = 0; i < 80; i++) {
    const int from = i % 4;
    const int to = (i + 1) % 4;
    // The next phase goes on before the previous one is released, so each pass pulls the head up
    // one half track until the stop.
    drive->Step(to * 2 + 1);
    drive->Step(from * 2);
  }
  EXPECT_EQ(drive->GetHalfTrack(), 70);
  // Half track 70 would be track 35, one past the end, so the offset is held at 34 * 6656 =
  // 226304.
  EXPECT_EQ(drive->GetTrackStartOffset(), 226304);
}

TEST_F(Drive, LatchReadsInReadMode) {
  Insert();
  MotorOn();
  drive->SetNibbleOffset(100);
  // Every sixteenth read gives 0x7F and leaves the head still, so fifteen nibbles move it from 100
  // to 115.
  for (int i = 0; i < 15; i++) ASSERT_EQ(drive->ReadLatch(), nibbles[100 + i]) << i;
  EXPECT_EQ(drive->ReadLatch(), 0x7F);
  EXPECT_EQ(drive->GetNibbleOffset(), 115);
  EXPECT_EQ(drive->ReadLatch(), nibbles[115]);

  drive->SetOn(false);
  // With the motor off the same nibble comes back, broken up by the 0x7F reads, whose place in the
  // cycle the loop leaves open.
  for (int i = 0; i < 30; i++) {
    const uint8_t v = drive->ReadLatch();
    if (v != 0x7F) {
      ASSERT_EQ(v, nibbles[116]);
    }
  }
  EXPECT_EQ(drive->GetNibbleOffset(), 116);

  // The head wraps to the start of the track.
  MotorOn();
  // Restarts the read cycle so that the next read is a nibble and not the 0x7F one.
  drive->SetSpinCount(0);
  drive->SetNibbleOffset(6655);
  EXPECT_EQ(drive->ReadLatch(), nibbles[6655]);
  EXPECT_EQ(drive->GetNibbleOffset(), 0);
}

TEST_F(Drive, LatchReadsInWriteModeAndWithoutADisk) {
  drive->SetSpinCount(0);
  EXPECT_EQ(drive->ReadLatch(), 0xFF);
  drive->SetWrite();
  drive->SetSpinCount(0);
  for (int i = 0; i < 15; i++) EXPECT_EQ(drive->ReadLatch(), 0x80);
  EXPECT_EQ(drive->ReadLatch(), 0x7F);
  drive->SetReadMode();
  // In read mode the given value is not kept, and the latch holds 0xFF instead.
  drive->SetLatchValue(0x42);
  EXPECT_EQ(drive->GetLatch(), 0xFF);
}

TEST_F(Drive, WritesStoreTheLatchAndMoveTheHead) {
  Insert();
  drive->SetWrite();
  drive->SetNibbleOffset(6655);
  drive->SetLatchValue(0xD5);
  drive->Write();
  EXPECT_EQ(drive->GetNibble(6655), 0xD5);
  EXPECT_EQ(drive->GetNibbleOffset(), 0);
  drive->UpdateDisk();
  EXPECT_TRUE(drive->GetDisk()->IsChanged());

  // Read mode ignores writes.
  drive->SetReadMode();
  drive->Write();
  EXPECT_EQ(drive->GetNibbleOffset(), 0);
}

TEST_F(Drive, ProtectedOrMissingDisksTakeNoWrites) {
  Insert();
  // Clears any mark before the refused write, so that a dirty track 0 below could come only from
  // that write.
  drive->UpdateDisk();
  drive->SetWriteProtect(true);
  drive->SetWrite();
  drive->SetNibbleOffset(10);
  // Disk nibbles have their high bit set, so a stored 0x00 would show up against nibbles[10].
  drive->SetLatchValue(0x00);
  drive->Write();
  EXPECT_EQ(drive->GetNibble(10), nibbles[10]);
  EXPECT_EQ(drive->GetNibbleOffset(), 10);
  EXPECT_FALSE(drive->GetDirty(0));
  EXPECT_EQ(drive->LastWriteTime(), 0);

  drive->Eject();
  drive->Write();
  EXPECT_EQ(drive->GetNibbleOffset(), 10);
}

TEST_F(Drive, UpdatePassTurnsWrittenTracksIntoTheChangedFlag) {
  kfmt::SILENT = false;
  Insert();
  // Puts the head on track 5 without stepping, so the pass should report exactly that track.
  drive->SetTrackStartOffset(5 * 6656);
  drive->SetWrite();
  drive->SetLatchValue(0x96);
  drive->Write();
  EXPECT_NE(drive->LastWriteTime(), 0);
  drive->UpdateDisk();
  kfmt::SILENT = true;
  EXPECT_TRUE(drive->GetDisk()->IsChanged());
  EXPECT_EQ(BlockWord(DiskIIDrive::kDrive0Block, 8), 0u);
  EXPECT_NE(console.Output().find("Called to update track 5\n"), std::string::npos);
}

// Many writes, one worker: every nibble lands in order, and the worker alone
// marks the disk changed.
TEST_F(Drive, TheWorkerKeepsUpWithAWholeTrack) {
  Insert();
  drive->SetTrackStartOffset(3 * 6656);
  drive->SetWrite();
  const std::vector<uint8_t> track = testing::RandomBytes(6656, 9);
  for (uint8_t v : track) {
    drive->SetLatchValue(v);
    drive->Write();
  }
  for (int i = 0; i < 6656; i++) ASSERT_EQ(drive->GetNibble(3 * 6656 + i), track[i]) << i;
  // The worker runs on its own time, so the test polls for the flag, and the deadline turns a
  // stuck worker into a failure and not a hang.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!drive->GetDisk()->IsChanged() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  EXPECT_TRUE(drive->GetDisk()->IsChanged());
}

// Passes that run while tracks are being marked must not drop a mark.
TEST_F(Drive, NoMarkIsLostToAConcurrentPass) {
  kfmt::SILENT = false;
  Insert();
  drive->SetWrite();
  std::atomic<bool> done{false};
  std::jthread passes([&] {
    while (!done.load()) drive->UpdateDisk();
  });
  // Each track is marked again and again while the other thread clears marks. A pass that read the
  // bits and then zeroed the whole word would drop a track marked in between.
  for (int t = 0; t < 35; t++) {
    drive->SetTrackStartOffset(t * 6656);
    for (int i = 0; i < 50; i++) drive->Write();
  }
  done = true;
  passes.join();
  // Picks up marks set after the last concurrent pass had looked.
  drive->UpdateDisk();
  kfmt::SILENT = true;
  const std::string out = console.Output();
  // The newline ends the number, so track 1 is not found inside track 12.
  for (int t = 0; t < 35; t++)
    EXPECT_NE(out.find("Called to update track " + std::to_string(t) + "\n"), std::string::npos) << t;
}

TEST_F(Drive, MotorAndReset) {
  drive->SetOn(true);
  drive->SetOn(true);
  drive->SetOn(false);
  // The callback runs only when the motor changes state, so the second SetOn(true) adds nothing.
  EXPECT_EQ(activations, (std::vector<bool>{true, false}));
  Insert();
  drive->SetOn(true);
  drive->SetHalfTrack(9);
  drive->SetTrackStartOffset(4 * 6656);
  drive->SetNibbleOffset(77);
  drive->SetMagnets(5);
  drive->SetDirty(2, true);
  drive->SetVolumeName("game.dsk");
  drive->Reset();
  EXPECT_FALSE(drive->IsOn());
  // Reset stops the motor without calling the callback; the third entry is from the SetOn(true)
  // above.
  EXPECT_EQ(activations.size(), 3u);
  // The half track survives the reset although the track offset returns to 0.
  EXPECT_EQ(drive->GetHalfTrack(), 9);
  EXPECT_EQ(drive->GetTrackStartOffset(), 0);
  EXPECT_EQ(drive->GetNibbleOffset(), 0);
  EXPECT_EQ(drive->GetMagnets(), 0);
  EXPECT_FALSE(drive->GetDirty(2));
  EXPECT_EQ(drive->VolumeName(), "Empty");
  EXPECT_NE(drive->GetDisk(), nullptr);
}

TEST_F(Drive, InsertingFromTheFileLayerAndTheHost) {
  InstalledStore store;
  store.folder.Put("games/zork.dsk", DOSImage(4));
  ASSERT_OK(drive->InsertDisk("/games/zork.dsk", true));
  EXPECT_EQ(drive->VolumeName(), "zork.dsk");
  EXPECT_TRUE(drive->GetDisk()->WriteProtected);
  EXPECT_TRUE(drive->HasDisk());
  EXPECT_EQ(drive->GetNibble(100), drive->GetDisk()->Nibblize()[100]);

  const std::string host = (store.folder.Path() / "Dropped.DSK").string();
  store.folder.Put("Dropped.DSK", DOSImage(5));
  ASSERT_OK(drive->InsertDisk("local:" + host, false));
  EXPECT_EQ(drive->VolumeName(), "Dropped.DSK");
  std::string lower = host;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ(drive->GetDisk()->Filename, lower);
  // Holds the disk object itself, so the checks below prove that the same disk stays in, not an
  // equal one.
  const auto kept = drive->GetDisk();

  // Failures leave the drive as it was.
  store.folder.Put("short.dsk", std::vector<uint8_t>(100000));
  for (const char* name : {"/short.dsk", "/missing.dsk", "local:/etc/hostname", "local:../outside.dsk"}) {
    SCOPED_TRACE(name);
    // An Error is true when it holds a failure.
    EXPECT_TRUE(drive->InsertDisk(name, false));
    EXPECT_EQ(drive->GetDisk(), kept);
    EXPECT_EQ(drive->VolumeName(), "Dropped.DSK");
  }
  EXPECT_EQ(drive->InsertDisk("/short.dsk", false).Text(), "Incorrect disk bytes");

  // Bytes given directly keep the volume name.
  drive->Eject();
  EXPECT_EQ(drive->VolumeName(), "Empty");
  ASSERT_OK(drive->InsertDiskBin(DOSImage(6), "bin.dsk", false));
  EXPECT_EQ(drive->VolumeName(), "Empty");
}

// A huge host file is refused by its size, before it is read.
TEST_F(Drive, AHugeHostFileIsRefusedBeforeItIsRead) {
  InstalledStore store;
  const std::filesystem::path huge = store.folder.Path() / "huge.dsk";
  // The temporary stream closes at the end of the statement, so the byte is on file before the
  // resize to 1 TiB. File systems with sparse files store almost none of that.
  std::ofstream(huge).put('x');
  std::filesystem::resize_file(huge, uintmax_t{1} << 40);
  EXPECT_EQ(drive->InsertDisk("local:" + huge.string(), false).Text(), "Incorrect disk bytes");
  EXPECT_FALSE(drive->HasDisk());
}

// The same size check, reached by a store path and not by the "local:" prefix.
TEST_F(Drive, AHugeFileThroughTheStoreIsRefusedBeforeItIsRead) {
  InstalledStore store;
  const std::filesystem::path huge = store.folder.Path() / "local/huge.dsk";
  std::ofstream(huge).put('x');
  std::filesystem::resize_file(huge, uintmax_t{1} << 40);
  EXPECT_EQ(drive->InsertDisk("/local/huge.dsk", false).Text(), "Incorrect disk bytes");
  EXPECT_FALSE(drive->HasDisk());
}

// A thirteen-sector image is accepted without an error, yet HasDisk stays false and no nibbles are
// loaded, so a successful insert does not by itself mean a readable disk.
TEST_F(Drive, OnlySixteenSectorDisksCount) {
  ASSERT_OK(drive->InsertDiskBin(testing::ThirteenSectorImage(), "old.dsk", false));
  EXPECT_FALSE(drive->HasDisk());
  EXPECT_EQ(drive->GetNibble(5000), 0);
}

}  // namespace
}  // namespace kestrodyn::hardware
