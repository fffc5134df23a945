/*
 * Checks the disk image wrapper from the outside in: which image sizes it accepts, what geometry a
 * format reports, and how a track and sector or a block number turns into a byte offset. Most
 * tests share a fixture of random bytes, with format and layout set by hand, so expected offsets
 * can be worked out without a real volume. Seek stores the position that Read then uses, and a
 * refused seek may leave part of it changed, so the order of calls matters. The last tests cover
 * checksums, the search for a volume table, the change flag and screen codes.
 */
#include "disk/dsk_wrapper.h"

#include <gtest/gtest.h>

#include "base/console.h"
#include "disk/checksum.h"
#include "disk/poke_to_ascii.h"
#include "support/assert_ok.h"
#include "test_support.h"

namespace kestrodyn::disk {
namespace {

using testing::RandomBytes;
using testing::Wrap;

TEST(DiskImageSize, EveryAcceptedSizeIsTakenAndItsNeighboursRefused) {
  ConsoleCapture quiet;
  // Sizes are matched exactly. 143360 is 35 tracks of 16 sectors of 256 bytes and 116480 is the
  // same with 13 sectors; 143424, 409664 and 819264 are each 64 bytes more than another accepted
  // size.
  for (size_t size : {116480, 143360, 143424, 232960, 409600, 409664, 819200, 819264}) {
    SCOPED_TRACE(size);
    EXPECT_OK(NewDSKWrapperBin(nullptr, DSKContainer(size), "x.dsk"));
    for (size_t off : {size - 1, size + 1}) {
      auto r = NewDSKWrapperBin(nullptr, DSKContainer(off), "x.dsk");
      // Stops here if the image was accepted, since there would be no error to read on the next
      // line.
      ASSERT_FALSE(r.Ok());
      EXPECT_EQ(r.Err().Text(), "Incorrect disk bytes");
    }
  }
  EXPECT_FALSE(NewDSKWrapperBin(nullptr, DSKContainer(), "x.dsk").Ok());
}

TEST(DiskFormat, GeometryAndNames) {
  struct Row {
    DiskFormatID id;
    const char* name;
    int bpd, spt, uspt, tpd;
  };
  // The last two rows show that an unknown number is not refused: it gets the name "Unrecognized"
  // and 16 sectors on 35 tracks.
  const Row rows[] = {
      {DF_NONE, "Unrecognized", 16, 16, 16, 35},
      {DF_DOS_SECTORS_13, "Apple DOS 13 Sector", 222, 13, 13, 35},
      {DF_DOS_SECTORS_16, "Apple DOS 16 Sector", 280, 16, 16, 35},
      {DF_PRODOS, "ProDOS", 280, 16, 16, 35},
      {DF_PRODOS_800KB, "ProDOS 800Kb", 1600, 40, 40, 80},
      {DF_PASCAL, "Pascal", 280, 16, 16, 35},
      {DF_RDOS_3, "SSI RDOS 3 (16/13/Physical)", 222, 16, 13, 35},
      {DF_RDOS_32, "SSI RDOS 32 (13/13/Physical)", 222, 13, 13, 35},
      {DF_RDOS_33, "SSI RDOS 32 (16/16/PD)", 280, 16, 16, 35},
      {DF_PRODOS_400KB, "ProDOS 400Kb", 800, 20, 20, 80},
      {11, "Unrecognized", 16, 16, 16, 35},
      {-1, "Unrecognized", 16, 16, 16, 35},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.id);
    const DiskFormat f = GetDiskFormat(r.id);
    // A format made from a number keeps zeros in its geometry fields, so the figures below are
    // worked out from the number when asked for.
    EXPECT_EQ(f, (DiskFormat{r.id, 0, 0, 0, 0}));
    EXPECT_EQ(f.String(), r.name);
    EXPECT_EQ(f.BPD(), r.bpd);
    EXPECT_EQ(f.SPT(), r.spt);
    EXPECT_EQ(f.USPT(), r.uspt);
    EXPECT_EQ(f.TPD(), r.tpd);
  }
  // A custom format answers with the numbers stored in it and does not check them against each
  // other: 3 sectors on 80 tracks would make 120 blocks, yet 280 is returned.
  const DiskFormat custom{DF_PRODOS_CUSTOM, 280, 3, 3, 80};
  EXPECT_EQ(custom.String(), "ProDOS Custom (3 SPT, 80 TPD)");
  EXPECT_EQ(custom.BPD(), 280);
  EXPECT_EQ(custom.SPT(), 3);
  EXPECT_EQ(custom.TPD(), 80);
  // Equality looks at the geometry too, so sharing a format number is not enough for a custom
  // format.
  EXPECT_FALSE(custom == GetDiskFormat(DF_PRODOS_CUSTOM));
}

class SectorImage : public ::testing::Test {
 protected:
  void SetUp() override {
    ConsoleCapture quiet;
    dsk = Wrap(RandomBytes(143360, 1), "x.dsk");
    ASSERT_NE(dsk, nullptr);
    // Random bytes hold no volume to recognise, so the format and layout are set here; tests that
    // need another geometry or sector order replace them before seeking.
    dsk->Format = GetDiskFormat(DF_DOS_SECTORS_16);
    dsk->Layout = SO_DOS33;
  }
  std::shared_ptr<DSKWrapper> dsk;
};

TEST_F(SectorImage, SeekChecksTrackThenSector) {
  ASSERT_OK(dsk->Seek(3, 4));
  // The track is checked first, so a bad one leaves the whole position as it was.
  EXPECT_EQ(dsk->Seek(35, 0).Text(), "Invalid track");
  EXPECT_EQ(dsk->CurrentTrack, 3);
  EXPECT_EQ(dsk->CurrentSector, 4);
  EXPECT_EQ(dsk->Seek(-1, 0).Text(), "Invalid track");
  // The good track is stored before the sector is refused, so the position is now track 0 with the
  // old sector 4. Callers can't assume that a failed seek changed nothing.
  EXPECT_EQ(dsk->Seek(0, 16).Text(), "Invalid sector");
  EXPECT_EQ(dsk->CurrentTrack, 0);
  EXPECT_EQ(dsk->CurrentSector, 4);
  EXPECT_EQ(dsk->SetSector(-1).Text(), "Invalid sector");

  ASSERT_OK(dsk->Seek(34, 15));
  // The last sector of the image: 139264 + 3840 = 143104, and 256 more bytes reach the end at
  // 143360.
  EXPECT_EQ(dsk->SectorPointer, 34 * 4096 + 15 * 256);
  std::span<const uint8_t> bytes = dsk->Read();
  ASSERT_EQ(bytes.size(), 256u);
  // Read returns a view into the image and not a copy, so it is good only while Data keeps its
  // storage.
  EXPECT_EQ(bytes.data(), dsk->Data.data() + 34 * 4096 + 15 * 256);
}

TEST_F(SectorImage, SkewLayoutsTranslateSectors) {
  dsk->Layout = SO_DOS33_SKEW;
  ASSERT_OK(dsk->Seek(0, 1));
  // 1792 is 7 * 256, so this layout keeps sector 1 in the seventh place of the track, counting
  // from 0. Below, 4352 is 4096 + 256, which puts sector 8 of track 1 in place 1.
  EXPECT_EQ(dsk->SectorPointer, 1792);
  dsk->Layout = SO_PRODOS_SKEW;
  ASSERT_OK(dsk->Seek(1, 8));
  EXPECT_EQ(dsk->SectorPointer, 4352);
  for (SectorOrder plain : {SO_DOS33, SO_DOS32, SO_PRODOS}) {
    dsk->Layout = plain;
    ASSERT_OK(dsk->Seek(1, 8));
    EXPECT_EQ(dsk->SectorPointer, 4096 + 8 * 256);
  }
}

TEST_F(SectorImage, PositionsOutsideTheImageAreNotRead) {
  // A skew layout has no entry for sector 16 and up; an 800 KB geometry on a
  // 140 KB image points past its end.
  dsk->Format = GetDiskFormat(DF_PRODOS_800KB);
  dsk->Layout = SO_DOS33_SKEW;
  // The seek succeeds because this geometry has 40 sectors to a track; the missing skew entry only
  // shows as an empty read, so success from Seek does not promise data.
  ASSERT_OK(dsk->Seek(1, 20));
  EXPECT_TRUE(dsk->Read().empty());
  // Blocks here are two sectors each, 20 to a track, so block 50 is track 2, sectors 20 and 21,
  // which the skew layout can't place.
  EXPECT_EQ(dsk->GetProDOS800KBBlock(50).Err().Text(), "Invalid sector");
  dsk->Layout = SO_DOS33;
  // Sector 79 * 40 + 39 = 3199 would start at byte 818944, far past the 143360 bytes present. The
  // checksum of such a sector is that of no bytes.
  ASSERT_OK(dsk->Seek(79, 39));
  EXPECT_TRUE(dsk->Read().empty());
  EXPECT_EQ(dsk->ChecksumSector(79, 39), Checksum({}));
}

TEST_F(SectorImage, ProDOSBlocksFollowTheLayout) {
  auto bytesAt = [&](size_t off) { return std::vector<uint8_t>(dsk->Data.begin() + off, dsk->Data.begin() + off + 256); };
  auto joined = [&](size_t a, size_t b) {
    std::vector<uint8_t> v = bytesAt(a);
    std::vector<uint8_t> w = bytesAt(b);
    v.insert(v.end(), w.begin(), w.end());
    return v;
  };
  struct Case {
    int block, track, first, second;
  };
  // Eight blocks fill a track, so block 8 opens track 1. In a DOS-ordered image the two halves of
  // a block lie apart, and the order of the sectors matters: block 7 is sector 1 followed by
  // sector 15.
  for (Case c : {Case{2, 0, 11, 10}, Case{7, 0, 1, 15}, Case{8, 1, 0, 14}}) {
    SCOPED_TRACE(c.block);
    EXPECT_EQ(dsk->GetProdosBlockSectors(c.block), std::make_tuple(c.track, c.first, c.second));
    auto block = dsk->GetProDOSBlock(c.block);
    ASSERT_OK(block);
    EXPECT_EQ(*block, joined(c.track * 4096 + c.first * 256, c.track * 4096 + c.second * 256));
  }
  dsk->Layout = SO_PRODOS;
  auto block = dsk->GetProDOSBlock(9);
  ASSERT_OK(block);
  // In ProDOS order the halves are adjacent, so block 9 is simply the 512 bytes from offset 4608.
  EXPECT_EQ(*block, joined(9 * 512, 9 * 512 + 256));
  // Block 280 would fall on track 280 / 8 = 35, one past the last. Block -1 gets beyond the track
  // check and is stopped at the sector.
  EXPECT_EQ(dsk->GetProDOSBlock(280).Err().Text(), "Invalid track");
  EXPECT_EQ(dsk->GetProDOSBlock(-1).Err().Text(), "Invalid sector");
}

TEST(DiskImage800KB, BlocksAreConsecutiveHalfKilobytes) {
  ConsoleCapture quiet;
  auto dsk = Wrap(RandomBytes(819200, 2), "big.po");
  ASSERT_NE(dsk, nullptr);
  dsk->Format = GetDiskFormat(DF_PRODOS_800KB);
  dsk->Layout = SO_DOS33;
  // 1599 is 79 * 20 + 19, which gives track 79 and sectors 38 and 39, the last two on the disk.
  EXPECT_EQ(dsk->GetProdos800KBBlockSectors(1599), std::make_tuple(79, 38, 39));
  auto block = dsk->GetProDOS800KBBlock(20);
  ASSERT_OK(block);
  EXPECT_EQ(*block, std::vector<uint8_t>(dsk->Data.begin() + 10240, dsk->Data.begin() + 10752));
}

TEST_F(SectorImage, VolumeHeaderIsBytes4To42OfTheBlock) {
  // Block 2 of a DOS-ordered image starts at track 0, sector 11.
  uint8_t* header = dsk->Data.data() + 11 * 256 + 4;
  // The first byte packs two values: the high half, F, is the storage type and the low half, 5, is
  // the name length.
  const uint8_t name[] = {0xF5, 'H', 'E', 'L', 'L', 'O'};
  std::copy(std::begin(name), std::end(name), header);
  // Blanks out the final O. The stored length stays 5, but the volume name comes back without its
  // trailing space.
  header[1 + 4] = ' ';
  header[32] = 13;
  // Counts are stored low byte first: 34 12 reads as 0x1234, and 18 01 below as 0x118, or 280
  // blocks.
  header[33] = 0x34;
  header[34] = 0x12;
  header[37] = 0x18;
  header[38] = 0x01;
  auto vdh = dsk->GetProDOSVDH(2);
  ASSERT_OK(vdh);
  EXPECT_EQ(vdh->GetStorageType(), 0xF);
  EXPECT_EQ(vdh->GetNameLength(), 5);
  EXPECT_EQ(vdh->GetVolumeName(), "HELL");
  EXPECT_EQ(vdh->GetEntriesPerBlock(), 13);
  EXPECT_EQ(vdh->GetFileCount(), 0x1234);
  EXPECT_EQ(vdh->GetTotalBlocks(), 280);
  EXPECT_EQ(dsk->GetProDOSVDH(400).Err().Text(), "Invalid track");
}

TEST_F(SectorImage, ChecksumsAndVolumeTableHunt) {
  // These are the well-known SHA-256 digests of no bytes and of "abc", in lower-case hexadecimal.
  EXPECT_EQ(Checksum({}), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  const uint8_t abc[] = {'a', 'b', 'c'};
  EXPECT_EQ(Checksum(abc), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(dsk->ChecksumDisk(), Checksum(dsk->Data));
  EXPECT_EQ(dsk->ChecksumSector(2, 3), Checksum(std::span<const uint8_t>(dsk->Data).subspan(2 * 4096 + 3 * 256, 256)));
  // A refused sector keeps the track just set.
  EXPECT_EQ(dsk->ChecksumSector(5, 99), Checksum(std::span<const uint8_t>(dsk->Data).subspan(5 * 4096 + 3 * 256, 256)));

  // Clears the random bytes so that no sector can match the two counts by chance.
  std::fill(dsk->Data.begin(), dsk->Data.end(), 0);
  EXPECT_EQ(dsk->HuntVTOC(35, 16), std::make_pair(-1, -1));
  // The search looks for a sector whose bytes 52 and 53 equal the track and sector counts passed
  // in. Placing them in sector 3 shows that it does not stop at sector 0.
  dsk->Data[(17 * 16 + 3) * 256 + 52] = 35;
  dsk->Data[(17 * 16 + 3) * 256 + 53] = 16;
  EXPECT_EQ(dsk->HuntVTOC(35, 16), std::make_pair(17, 3));
}

TEST(DiskImage, ChangeFlag) {
  // No image is loaded, so the flag can only come from the UpdateTrack call.
  DSKWrapper dsk;
  EXPECT_FALSE(dsk.IsChanged());
  dsk.UpdateTrack(12);
  EXPECT_TRUE(dsk.IsChanged());
}

TEST(PokeToAscii, ScreenCodesBecomeCharacters) {
  struct Case {
    unsigned v;
    bool alt;
    int want;
  };
  // The alt flag changes some codes only: 0x61 becomes 0x21 without it and stays 0x61 with it. The
  // 0x400 bit is carried through, so 0x4C1 maps as 0xC1 does and gives 0x441, while 0x141 and
  // 0x7FF come back unchanged.
  const Case cases[] = {
      {0xC1, false, 0x41}, {0x01, false, 0x41}, {0x41, true, 0x81},  {0x41, false, 0x41}, {0x4C1, false, 0x441},
      {0xA0, false, 0x20}, {0x21, false, 0x21}, {0x61, false, 0x21}, {0x61, true, 0x61},  {0x81, true, 0x41},
      {0xE1, false, 0x61}, {0xFF, true, 0x7F},  {0x141, false, 0x141}, {0x7FF, false, 0x7FF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    EXPECT_EQ(PokeToAscii(c.v, c.alt), c.want);
  }
}

}  // namespace
}  // namespace kestrodyn::disk
