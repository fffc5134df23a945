/*
 * Checks how an image's size, contents and file name together decide its format, layout and sector
 * order, and which nibbles then reach the store. The tests build image bytes in memory, some
 * random and some with just enough structure to be recognised, and pass them through Insert. They
 * then compare the returned wrapper and the shared store with what is expected. One store serves a
 * whole test, so its bytes must be checked before the next Insert replaces them. The last test
 * also calls the DOS probe directly and checks that it leaves the wrapper's findings alone.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "base/console.h"
#include "disk/dsk_wrapper.h"
#include "disk/image_builder.h"
#include "support/assert_ok.h"
#include "test_support.h"

namespace kestrodyn::disk {
namespace {

using testing::RandomBytes;
using testing::VectorNibbler;
using testing::Wrap;

// The store must equal this when an image gets no nibbles. It is as long as a .nib image: 35
// tracks of 6656 bytes make 232960.
const std::vector<uint8_t> kEmptyDisk(232960, 0);

class Identify : public ::testing::Test {
 protected:
  // Takes the image by value and moves only that copy, so a test can pass a named image and still
  // compare dsk->Data with it afterwards.
  std::shared_ptr<DSKWrapper> Insert(std::vector<uint8_t> data, const std::string& name) {
    return Wrap(std::move(data), name, store);
  }
  ConsoleCapture quiet;
  std::shared_ptr<VectorNibbler> store = std::make_shared<VectorNibbler>();
};

// Sets only the two geometry bytes of the table at track 17, sector 0. The sector count also fixes
// where that track starts: byte 69632 with 16 sectors per track, but 56576 with 13.
void PutVTOC(std::vector<uint8_t>& image, int sectorsPerTrack, int tracks, int sectors) {
  image[17 * sectorsPerTrack * 256 + 52] = static_cast<uint8_t>(tracks);
  image[17 * sectorsPerTrack * 256 + 53] = static_cast<uint8_t>(sectors);
}

// A ProDOS volume header with `blocks` blocks in block 2 at byte `at`.
void PutVolumeHeader(std::vector<uint8_t>& image, size_t at, int blocks) {
  // The header follows the block's two 2-byte links, hence the 4. The high half of 0xF4 marks a
  // volume header and the low half gives a name length of 4; the name bytes themselves are left as
  // they were.
  image[at + 4] = 0xF4;
  // The count is stored low byte first: 280 is 0x118, so 0x18 goes here and 0x01 in the next byte.
  image[at + 4 + 37] = static_cast<uint8_t>(blocks & 0xFF);
  image[at + 4 + 38] = static_cast<uint8_t>(blocks >> 8);
}

// Puts a 64-byte header before the payload. The block count and data length are written as given
// and not checked against the payload, so a test can make a header that contradicts its file.
std::vector<uint8_t> TwoIMG(uint32_t imageFormat, uint32_t blocks, uint32_t dataLength, std::vector<uint8_t> payload) {
  std::vector<uint8_t> file(64 + payload.size(), 0);
  std::copy(payload.begin(), payload.end(), file.begin() + 64);
  std::memcpy(file.data(), "2IMG", 4);
  auto put32 = [&](int at, uint32_t v) {
    // Little-endian whatever the host's byte order: 280 becomes 18 01 00 00.
    for (int i = 0; i < 4; i++) file[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  put32(12, imageFormat);
  put32(20, blocks);
  put32(24, 64);
  put32(28, dataLength);
  return file;
}

TEST_F(Identify, DOS33VolumeIsNibblizedInDOSOrder) {
  std::vector<uint8_t> image = RandomBytes(143360, 3);
  PutVTOC(image, 16, 35, 16);
  auto dsk = Insert(image, "Game.DSK");
  ASSERT_NE(dsk, nullptr);
  EXPECT_EQ(dsk->Format.ID, DF_DOS_SECTORS_16);
  EXPECT_EQ(dsk->Layout, SO_DOS33);
  EXPECT_EQ(dsk->CurrentSectorOrder, DOS_33_SECTOR_ORDER);
  EXPECT_EQ(dsk->Filename, "game.dsk");
  // Both sides come from the same encoder, so this shows that the nibbles reached the store, not
  // that they are right.
  EXPECT_EQ(store->bytes, dsk->Nibblize());
  EXPECT_EQ(dsk->Data, image);
}

TEST_F(Identify, ThirteenSectorImageWithItsBootSectorGetsNoNibbles) {
  // 35 tracks of 13 sectors of 256 bytes make 116480.
  std::vector<uint8_t> image(116480, 0);
  const uint8_t boot[] = {0x99, 0xb9, 0x00, 0x08, 0x0a, 0x0a, 0x0a, 0x99, 0x00, 0x08, 0xc8, 0xd0, 0xf4, 0xa6, 0x2b, 0xa9,
                          0x09, 0x85, 0x27, 0xad, 0xcc, 0x03, 0x85, 0x41, 0x84, 0x40, 0x8a, 0x4a, 0x4a, 0x4a, 0x4a, 0x09};
  std::copy(std::begin(boot), std::end(boot), image.begin());
  PutVTOC(image, 13, 35, 13);
  auto dsk = Insert(image, "old.dsk");
  ASSERT_NE(dsk, nullptr);
  EXPECT_EQ(dsk->Format.ID, DF_DOS_SECTORS_13);
  EXPECT_EQ(dsk->Layout, SO_DOS32);
  EXPECT_EQ(dsk->CurrentSectorOrder, DOS_32_SECTOR_ORDER);
  EXPECT_EQ(store->bytes, kEmptyDisk);
}

TEST_F(Identify, ProDOSVolumesInEitherOrder) {
  // Block 2 of a DOS-ordered image is track 0, sector 11; of a ProDOS-ordered
  // one byte 1024.
  std::vector<uint8_t> dosOrdered(143360, 0);
  // Writing one sector is enough, because the header fields used here end at byte 42 of the block,
  // well inside its first half.
  PutVolumeHeader(dosOrdered, 11 * 256, 280);
  auto dsk = Insert(dosOrdered, "vol.dsk");
  EXPECT_EQ(dsk->Format.ID, DF_PRODOS);
  EXPECT_EQ(dsk->Layout, SO_DOS33);
  EXPECT_EQ(dsk->CurrentSectorOrder, DOS_33_SECTOR_ORDER);
  EXPECT_EQ(store->bytes, dsk->Nibblize());

  std::vector<uint8_t> prodosOrdered(143360, 0);
  PutVolumeHeader(prodosOrdered, 1024, 280);
  dsk = Insert(prodosOrdered, "vol.dsk");
  EXPECT_EQ(dsk->Format.ID, DF_PRODOS);
  EXPECT_EQ(dsk->Layout, SO_PRODOS);
  EXPECT_EQ(dsk->CurrentSectorOrder, PRODOS_SECTOR_ORDER);
  EXPECT_EQ(store->bytes, dsk->Nibblize());

  std::vector<uint8_t> notAVolume(143360, 0);
  // One block short of the 280 that a 143360-byte image holds, so the header is refused and the
  // layout is the one unrecognised images get.
  PutVolumeHeader(notAVolume, 11 * 256, 279);
  dsk = Insert(notAVolume, "vol.dsk");
  EXPECT_EQ(dsk->Layout, SO_PRODOS_SKEW);

  std::vector<uint8_t> big(819200, 0);
  PutVolumeHeader(big, 1024, 1600);
  dsk = Insert(big, "big.po");
  EXPECT_EQ(dsk->Format.ID, DF_PRODOS_800KB);
  EXPECT_EQ(dsk->Layout, SO_DOS33);
  // The previous Insert left real nibbles in the store, so this also shows that they do not
  // outlive a change to a disk that has none.
  EXPECT_EQ(store->bytes, kEmptyDisk);
}

TEST_F(Identify, UnknownImagesFallBackByName) {
  auto dsk = Insert(RandomBytes(143360, 9), "disk.po");
  EXPECT_EQ(dsk->Format.ID, DF_PRODOS);
  EXPECT_EQ(dsk->Layout, SO_PRODOS_SKEW);
  EXPECT_EQ(dsk->CurrentSectorOrder, PRODOS_SECTOR_ORDER);
  EXPECT_EQ(store->bytes, dsk->Nibblize());

  // The bytes are requested with the same arguments as before, so the extension is what turns the
  // format from ProDOS to DOS. The layout stays the same.
  dsk = Insert(RandomBytes(143360, 9), "disk.dsk");
  EXPECT_EQ(dsk->Format.ID, DF_DOS_SECTORS_16);
  EXPECT_EQ(dsk->Layout, SO_PRODOS_SKEW);
  EXPECT_EQ(dsk->CurrentSectorOrder, DOS_33_SECTOR_ORDER);
  EXPECT_EQ(store->bytes, dsk->Nibblize());
}

TEST_F(Identify, NibbleImagesPassUnchangedAndOthersGetAnEmptyDisk) {
  const std::vector<uint8_t> nib = RandomBytes(232960, 4);
  auto dsk = Insert(nib, "saved.nib");
  EXPECT_EQ(dsk->Format.ID, DF_DOS_SECTORS_16);
  EXPECT_EQ(store->bytes, nib);

  // A bare 409600-byte image stays unidentified, while the same size inside a ProDOS-order 2IMG
  // file is taken as a 400 KB disk.
  dsk = Insert(RandomBytes(409600, 4), "half.po");
  EXPECT_EQ(dsk->Format.ID, DF_NONE);
  EXPECT_EQ(store->bytes, kEmptyDisk);
}

TEST_F(Identify, TwoIMGFilesAreUnwrapped) {
  const std::vector<uint8_t> payload = RandomBytes(143360, 6);
  // A data length of 0 must still yield the whole payload, just as the exact length does.
  for (uint32_t length : {143360u, 0u}) {
    SCOPED_TRACE(length);
    auto dsk = Insert(TwoIMG(0, 280, length, payload), "x.2mg");
    EXPECT_EQ(dsk->Format.ID, DF_DOS_SECTORS_16);
    EXPECT_EQ(dsk->Layout, SO_DOS33);
    EXPECT_EQ(dsk->Data, payload);
    EXPECT_EQ(store->bytes, dsk->Nibblize());
  }
  EXPECT_EQ(quiet.Output(), "") << "what the header says shows with -verbose only";

  auto custom = Insert(TwoIMG(1, 280, 143360, payload), "x.2mg");
  // The geometry comes from the block count over 80 tracks, rounded down: 280 / 80 gives 3.
  EXPECT_EQ(custom->Format, (DiskFormat{DF_PRODOS_CUSTOM, 280, 3, 3, 80}));
  EXPECT_EQ(custom->Format.String(), "ProDOS Custom (3 SPT, 80 TPD)");
  EXPECT_EQ(custom->Layout, SO_PRODOS);
  EXPECT_EQ(Insert(TwoIMG(1, 1600, 0, RandomBytes(819200, 1)), "x.2mg")->Format.ID, DF_PRODOS_800KB);
  EXPECT_EQ(Insert(TwoIMG(1, 800, 0, RandomBytes(409600, 1)), "x.2mg")->Format.ID, DF_PRODOS_400KB);

  // Nibble-format 2IMG files, and headers whose data runs past the file, are
  // identified as plain images.
  auto nibbles = Insert(TwoIMG(2, 280, 143360, payload), "x.2mg");
  // 143424 is the 143360-byte payload plus the 64-byte header, which shows that the header was not
  // stripped.
  EXPECT_EQ(nibbles->Data.size(), 143424u);
  EXPECT_EQ(nibbles->Format.ID, DF_NONE);
  auto overlong = Insert(TwoIMG(0, 280, 409600, payload), "x.2mg");
  EXPECT_EQ(overlong->Data.size(), 143424u);
}

// A header with zero data start and format would make the whole file its own
// payload, again and again until the stack ran out.
TEST_F(Identify, ATwoIMGPayloadIsNeverUnwrappedAgain) {
  // These are sizes of plain disk images, so a payload as large as the file would itself pass for
  // a disk and could be examined for a header again.
  for (size_t size : {size_t{143360}, size_t{409600}, size_t{819200}}) {
    SCOPED_TRACE(size);
    std::vector<uint8_t> file(size, 0);
    std::memcpy(file.data(), "2IMG", 4);
    auto dsk = Insert(file, "x.2mg");
    EXPECT_EQ(dsk->Data.size(), size);
  }
  // A 2IMG file inside a 2IMG file is taken once: the inner one stays bytes.
  std::vector<uint8_t> inner = TwoIMG(0, 280, 0, RandomBytes(143360 - 64, 3));
  // The inner file is 143360 bytes with its own header counted, a valid disk size, so only its
  // leading 2IMG mark could tempt a second unwrapping.
  auto nested = Insert(TwoIMG(0, 280, 0, inner), "x.2mg");
  EXPECT_EQ(nested->Format.ID, DF_DOS_SECTORS_16);
  EXPECT_EQ(nested->Data, inner);
}

// A block count the payload cannot hold would give a track stride past any
// image; such a header is not taken, and no position overflows.
TEST_F(Identify, ATwoIMGBlockCountMustFitItsPayload) {
  const std::vector<uint8_t> payload = RandomBytes(143360, 6);
  // 281 is one block more than the payload holds, 0x7FFFFFFF is the largest signed 32-bit value,
  // and 0xFFFFFFFF turns into -1 if it is narrowed to a signed int.
  for (uint32_t blocks : {281u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
    SCOPED_TRACE(blocks);
    auto dsk = Insert(TwoIMG(1, blocks, 0, payload), "x.2mg");
    EXPECT_EQ(dsk->Data.size(), 143424u);
    EXPECT_NE(dsk->Format.ID, DF_PRODOS_CUSTOM);
  }
  // Sets the geometry by hand, since Insert refuses such a header. With 26843545 sectors per
  // track, track 79, sector 5 is sector 2120640060, and multiplying that by 256 overflows 32 bits.
  // Seek still succeeds, but the pointer must be -1 and Read must return nothing.
  DSKWrapper wide;
  wide.Data = payload;
  wide.Format = DiskFormat{DF_PRODOS_CUSTOM, 0x7FFFFFFF, 0x7FFFFFFF / 80, 0x7FFFFFFF / 80, 80};
  wide.Layout = SO_PRODOS;
  ASSERT_OK(wide.Seek(79, 5));
  EXPECT_EQ(wide.SectorPointer, -1);
  EXPECT_TRUE(wide.Read().empty());
}

// Each disk kind the later steps find: RDOS by its signature, DOS by its
// volume table, Pascal by its directory, and the DOS probe over layouts.
TEST_F(Identify, RDOSDOSAndPascalVolumes) {
  // A DOS image as its sectors lie under another layout: logical sector s of
  // each track at position `order[s]`.
  auto relaid = [](const std::vector<uint8_t>& image, const int (&order)[16]) {
    std::vector<uint8_t> out(image.size());
    // With the skew table below, sector 1 of track 0 moves from byte 256 to position 7, byte 1792.
    for (size_t t = 0; t < 35; t++)
      for (size_t s = 0; s < 16; s++)
        std::copy_n(image.begin() + static_cast<std::ptrdiff_t>((t * 16 + s) * 256), 256,
                    out.begin() + static_cast<std::ptrdiff_t>((t * 16 + static_cast<size_t>(order[s])) * 256));
    return out;
  };
  static constexpr int kDOS33Skew[16] = {0, 7, 14, 6, 13, 5, 12, 4, 11, 3, 10, 2, 9, 1, 8, 15};
  testing::DOSImage dos;
  dos.AddFile("HELLO", 0x02, testing::WithLength({0, 0}));
  testing::DOSImage dos32(13);
  dos32.AddFile("HELLO", 0x02, testing::WithLength({0, 0}));
  testing::DOSImage emptyDOS;
  // A catalog starting at sector 14, which only the skewed layout finds.
  testing::DOSImage skewed;
  skewed.AddFile("HELLO", 0x02, testing::WithLength({0, 0}));
  // The skew leaves sectors 0 and 15 in place, so the volume table, and a catalog starting at 15,
  // would read the same under either layout. Sector 14 moves to position 8, and in plain order
  // position 14 holds logical sector 2, a catalog sector without entries.
  skewed.Sector(17, 0)[2] = 14;
  std::copy_n(skewed.Entry(0), 35, skewed.Sector(17, 14) + 11);
  // The defaults describe a nibblized image in DOS order that is neither RDOS nor found by the DOS
  // probe, so a case names only its differences.
  struct Case {
    const char* name;
    std::vector<uint8_t> image;
    DiskFormatID format;
    SectorOrder layout;
    std::vector<int> order = DOS_33_SECTOR_ORDER;
    bool nibblized = true;
    int rdos = 0;
    // What IsAppleDOS finds, and under which layout.
    bool dos = false;
    SectorOrder dosLayout = SO_DOS33;
  };
  // Identification and the probe may disagree. An empty DOS volume is identified by its table, yet
  // the probe does not find it. The 13-sector image without a boot sector gets the fallback for
  // unknown .dsk files, while the probe still recognises 13 sectors.
  const Case cases[] = {
      {.name = "RDOS 3", .image = testing::RDOSImage(1).bytes, .format = DF_RDOS_3, .layout = SO_DOS33_SKEW, .rdos = 1},
      {.name = "RDOS 3.2",
       .image = testing::RDOSImage(2).bytes,
       .format = DF_RDOS_32,
       .layout = SO_DOS33_SKEW,
       .nibblized = false,
       .rdos = 2},
      {.name = "RDOS 3.3",
       .image = testing::RDOSImage(3).bytes,
       .format = DF_RDOS_33,
       .layout = SO_PRODOS_SKEW,
       .order = PRODOS_SECTOR_ORDER,
       .rdos = 3},
      {.name = "DOS 3.3", .image = dos.bytes, .format = DF_DOS_SECTORS_16, .layout = SO_DOS33, .dos = true},
      {.name = "DOS 3.3 without files", .image = emptyDOS.bytes, .format = DF_DOS_SECTORS_16, .layout = SO_DOS33},
      {.name = "DOS 3.3 sectors in skewed order",
       .image = relaid(skewed.bytes, kDOS33Skew),
       .format = DF_DOS_SECTORS_16,
       .layout = SO_DOS33,
       .dos = true,
       .dosLayout = SO_DOS33_SKEW},
      {.name = "DOS 3.2 without its boot sector, its table at 16-sector offsets",
       .image = dos32.bytes,
       .format = DF_DOS_SECTORS_16,
       .layout = SO_PRODOS_SKEW,
       .dos = true},
      {.name = "Pascal", .image = testing::PascalImage("PROGS").DOSOrdered(), .format = DF_PASCAL, .layout = SO_DOS33},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case has the same name, so differences in the result come from the image itself.
    auto dsk = Insert(c.image, "disk.dsk");
    EXPECT_EQ(dsk->Format.ID, c.format);
    EXPECT_EQ(dsk->Layout, c.layout);
    EXPECT_EQ(dsk->CurrentSectorOrder, c.order);
    EXPECT_EQ(dsk->RDOSFormat.value, c.rdos);
    EXPECT_EQ(store->bytes, c.nibblized ? dsk->Nibblize() : kEmptyDisk);
    // Kept from before the probe, which reports its finding in its return value and must leave the
    // wrapper's own format and layout unchanged.
    const DiskFormat format = dsk->Format;
    auto [found, dosFormat, dosLayout] = dsk->IsAppleDOS();
    EXPECT_EQ(found, c.dos);
    if (found) {
      EXPECT_EQ(dosFormat.ID, c.image.size() == 116480 ? DF_DOS_SECTORS_13 : DF_DOS_SECTORS_16);
      EXPECT_EQ(dosLayout, c.dosLayout);
    }
    EXPECT_EQ(dsk->Format, format);
    EXPECT_EQ(dsk->Layout, c.layout);
  }
}

}  // namespace
}  // namespace kestrodyn::disk
