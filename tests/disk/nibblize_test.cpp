/*
 * Checks the conversion of a sector image into a raw nibble stream, and the storage of that
 * stream. A test fills DSKWrapper::Data, calls Nibblize and then either compares fixed byte
 * offsets or runs the result through the separate decoder in the testing namespace. The fixed
 * offsets rest on one geometry: 35 tracks of 16 slots, each slot 416 bytes long, which makes
 * 232960 bytes. The last two tests leave the encoder aside and cover the attached nibble store and
 * the arithmetic that turns an image offset into a track and sector.
 */
#include <gtest/gtest.h>

#include "base/console.h"
#include "disk/dsk_wrapper.h"
#include "nibble_decoder.h"
#include "test_support.h"

namespace kestrodyn::disk {
namespace {

using testing::RandomBytes;
using testing::VectorNibbler;
using testing::Wrap;

// The caller must keep at + n within v.size(), because the iterators are formed without a bounds
// check.
std::vector<uint8_t> Slice(const std::vector<uint8_t>& v, size_t at, size_t n) {
  return std::vector<uint8_t>(v.begin() + at, v.begin() + at + n);
}

// A track is 16 * 416 = 6656 bytes, so track 1, slot 2 starts at 6656 + 832 = 7488.
size_t SlotStart(int track, int slot) { return 6656u * track + 416u * slot; }

TEST(Nibblize, ZeroImageGivesTheStandardFields) {
  DSKWrapper dsk;
  dsk.Data.assign(143360, 0);
  const std::vector<uint8_t> nib = dsk.Nibblize();
  ASSERT_EQ(nib.size(), 232960u);

  // The offsets below add up to one slot: 15 sync bytes, 14 of address field, 6 of gap, 3 of data
  // prologue, 343 of data, 3 of epilogue and 32 of gap make 416.
  std::vector<uint8_t> slot0 = Slice(nib, 0, 416);
  EXPECT_EQ(Slice(slot0, 0, 15), std::vector<uint8_t>(15, 0xFF));
  // Each address value takes two bytes, (v >> 1) | 0xAA and then v | 0xAA. Volume 254 becomes FF
  // FE, track 0 and sector 0 become AA AA, and the checksum 254 ^ 0 ^ 0 is FF FE again.
  EXPECT_EQ(Slice(slot0, 15, 14), (std::vector<uint8_t>{0xD5, 0xAA, 0x96, 0xFF, 0xFE, 0xAA, 0xAA, 0xAA, 0xAA, 0xFF,
                                                        0xFE, 0xDE, 0xAA, 0xEB}));
  EXPECT_EQ(Slice(slot0, 29, 6), std::vector<uint8_t>(6, 0xFF));
  for (int t = 0; t < 35; t++) {
    for (int p = 0; p < 16; p++) {
      const size_t at = SlotStart(t, p);
      ASSERT_EQ(Slice(nib, at + 15, 3), (std::vector<uint8_t>{0xD5, 0xAA, 0x96})) << t << "/" << p;
      ASSERT_EQ(Slice(nib, at + 35, 3), (std::vector<uint8_t>{0xD5, 0xAA, 0xAD}));
      // Zero data makes every six-bit value and every XOR difference 0, and 0 is written as 0x96,
      // so even the closing checksum nibble is the same.
      ASSERT_EQ(Slice(nib, at + 38, 343), std::vector<uint8_t>(343, 0x96));
      ASSERT_EQ(Slice(nib, at + 381, 3), (std::vector<uint8_t>{0xDE, 0xAA, 0xEB}));
      ASSERT_EQ(Slice(nib, at + 384, 32), std::vector<uint8_t>(32, 0xFF));
    }
  }
  // Track 1, slot 2: checksum 0xFE ^ 1 ^ 2 = 0xFD.
  EXPECT_EQ(Slice(nib, SlotStart(1, 2) + 18, 8),
            (std::vector<uint8_t>{0xFF, 0xFE, 0xAA, 0xAB, 0xAB, 0xAA, 0xFE, 0xFF}));
}

TEST(Nibblize, LowBitsOfTheFirstTwoBytesReachTheLastAuxiliaryValues) {
  DSKWrapper dsk;
  dsk.Data.assign(143360, 0);
  const std::vector<uint8_t> plain = dsk.Nibblize();
  // The two bytes need different low bits. Nibble 85 holds the XOR of values 84 and 85, so equal
  // low bits would cancel out there and leave it unchanged.
  dsk.Data[0] = 0x01;
  dsk.Data[1] = 0x02;
  const std::vector<uint8_t> changed = dsk.Nibblize();
  // Image sector 0 lies in slot 0 of track 0; auxiliary values 84 and 85
  // carry the two bytes' low bits in bits 4 and 5, and the chain of
  // differences carries them into the nibble after each.
  const size_t data = 38;
  for (size_t k : {84, 85, 86}) EXPECT_NE(changed[data + k], plain[data + k]) << k;
  auto decoded = testing::DecodeDataField(std::span<const uint8_t>(changed).subspan(data, 343));
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ((*decoded)[0], 0x01);
  EXPECT_EQ((*decoded)[1], 0x02);
  // Everything from the second slot on must match, which shows that a sector's data does not leak
  // into its neighbours.
  EXPECT_EQ(Slice(changed, 416, 232960 - 416), Slice(plain, 416, 232960 - 416));
}

TEST(Nibblize, ImagesItCannotCoverGiveAnEmptyDisk) {
  DSKWrapper shortImage;
  // 116480 is 35 * 13 * 256, a 13-sector image. The fill of 0x11 makes sure that zeros in the
  // result cannot come from the input.
  shortImage.Data.assign(116480, 0x11);
  EXPECT_EQ(shortImage.Nibblize(), std::vector<uint8_t>(232960, 0));
  DSKWrapper thirteen;
  thirteen.Data.assign(143360, 0x11);
  thirteen.CurrentSectorOrder = DOS_32_SECTOR_ORDER;
  EXPECT_EQ(thirteen.Nibblize(), std::vector<uint8_t>(232960, 0));
}

// Random images come back sector for sector through a decoder that knows
// only the recording format and where each order puts its sectors.
TEST(Nibblize, RandomImagesDecodeBackInBothOrders) {
  ConsoleCapture quiet;
  struct Case {
    const char* name;
    const std::vector<int>& order;
  };
  for (const Case& c : {Case{"random.dsk", DOS_33_SECTOR_ORDER}, Case{"random.po", PRODOS_SECTOR_ORDER}}) {
    SCOPED_TRACE(c.name);
    auto store = std::make_shared<VectorNibbler>();
    auto dsk = Wrap(RandomBytes(143360, 77), c.name, store);
    ASSERT_NE(dsk, nullptr);
    ASSERT_EQ(dsk->CurrentSectorOrder, c.order);
    // The store is already filled when Wrap returns, and it must hold just what a new Nibblize
    // call gives.
    ASSERT_EQ(store->bytes, dsk->Nibblize());
    for (int t = 0; t < 35; t++) {
      auto sectors = testing::DecodeTrack(std::span<const uint8_t>(store->bytes).subspan(6656u * t, 6656));
      ASSERT_EQ(sectors.size(), 16u) << "track " << t;
      for (int p = 0; p < 16; p++) {
        const auto& s = sectors[p];
        ASSERT_EQ(s.sector, p);
        ASSERT_EQ(s.track, t);
        ASSERT_EQ(s.volume, 254);
        // The order table maps a physical slot to an image sector. If order[p] is 5 on track 1,
        // the data starts at (16 + 5) * 256 = 5376.
        const size_t at = (16u * t + c.order[p]) * 256;
        ASSERT_EQ(std::vector<uint8_t>(s.bytes.begin(), s.bytes.end()), Slice(dsk->Data, at, 256))
            << "track " << t << " slot " << p;
      }
    }
  }
}

TEST(NibbleStore, SetAndGetRoundTrip) {
  auto store = std::make_shared<VectorNibbler>();
  DSKWrapper dsk;
  const std::vector<uint8_t> bytes = RandomBytes(232960, 5);
  dsk.SetNibbles(bytes);  // no store yet: nothing happens
  dsk.Nibbles = store;
  EXPECT_EQ(store->writes, 0);
  dsk.SetNibbles(bytes);
  // The store counts one write per byte, so a full disk is 232960 writes.
  EXPECT_EQ(store->writes, 232960);
  EXPECT_EQ(dsk.GetNibbles(), bytes);
}

TEST(NibbleOffsetToTS, ReadsAByteOffsetOfASectorImage) {
  DSKWrapper dsk;
  // The argument counts bytes of 4096-byte tracks and 256-byte sectors, not nibbles: 8960 = 2 *
  // 4096 + 3 * 256 gives track 2, sector 3.
  EXPECT_EQ(dsk.NibbleOffsetToTS(4096), std::make_pair(1, 0));
  EXPECT_EQ(dsk.NibbleOffsetToTS(255), std::make_pair(0, 0));
  EXPECT_EQ(dsk.NibbleOffsetToTS(8960), std::make_pair(2, 3));
}

}  // namespace
}  // namespace kestrodyn::disk
