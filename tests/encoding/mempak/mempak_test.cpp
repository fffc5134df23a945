/*
 * Pins the binary forms of memory changes: a single change as header, address and value, a word
 * list as a count and a gzipped body, and a block as an address followed by such a list. Exact
 * bytes fix the layouts and seeded random data checks round trips. Short, damaged or mis-sized
 * input must come back as an error.
 */
#include "encoding/mempak/mempak.h"

#include <gtest/gtest.h>

#include <random>

#include "support/assert_ok.h"
#include "utils/gzip.h"

namespace kestrodyn::mempak {
namespace {

using Bytes = std::vector<uint8_t>;

// The header holds the value's byte count minus one in its low three bits, the address's byte
// count minus one from bit 3, and 0x20 for a read. For 0xB9F65 and 0x8000 that is 2 << 3 | 1 =
// 0x11, and both numbers follow low byte first. A read keeps the value's width in the header but
// carries a single zero byte, as the 0x3B record shows.
TEST(Mempak, EncodesSingleChanges) {
  struct Case {
    int addr;
    uint64_t value;
    bool read;
    Bytes want;
  } cases[] = {
      {0x400, 0xC1, false, {0x08, 0x00, 0x04, 0xC1}},
      {0xB9F65, 0x8000, false, {0x11, 0x65, 0x9F, 0x0B, 0x00, 0x80}},
      {0x2000, 0, true, {0x28, 0x00, 0x20, 0x00}},
      {5, 0x8000000000000000ull, false, {0x07, 0x05, 0, 0, 0, 0, 0, 0, 0, 0x80}},
      {-1, 1, false, {0x00, 0xFF, 0x01}},
      {0x1000000, 0x12345678, true, {0x3B, 0x00, 0x00, 0x00, 0x01, 0x00}},
  };
  for (const Case& c : cases) EXPECT_EQ(Encode(0, c.addr, c.value, c.read), c.want) << c.addr;
}

TEST(Mempak, DecodesAndReportsLength) {
  DecodedChange r = Decode(Bytes{0x28, 0x00, 0x20, 0x00});
  EXPECT_OK(r.error);
  EXPECT_EQ(r.address, 0x2000);
  EXPECT_EQ(r.value, 0u);
  EXPECT_TRUE(r.read);
  EXPECT_EQ(r.length, 4);

  r = Decode(Bytes{0x08, 0x00, 0x04, 0xC1, 0x99});
  EXPECT_EQ(r.length, 4);
  EXPECT_EQ(r.value, 0xC1u);
  // The record made for address -1 holds only 0xFF, so the sign is lost.
  EXPECT_EQ(Decode(Bytes{0x00, 0xFF, 0x01}).address, 255);

  for (const Bytes& bad : {Bytes{}, Bytes{0x11, 0x65, 0x9F}, Bytes{0x3F, 0, 0, 0}}) {
    DecodedChange f = Decode(bad);
    EXPECT_EQ(f.error.Text(), "Too little data for mempak value");
    EXPECT_EQ(f.length, 0);
    EXPECT_EQ(f.address, 0);
  }
}

TEST(Mempak, SingleRecordsRoundTrip) {
  std::mt19937_64 rng(7);
  for (int i = 0; i < 2000; i++) {
    const int addr = static_cast<int>(rng() & 0xFFFFF);
    const uint64_t value = rng() >> (rng() % 64);
    const bool read = rng() & 1;
    Bytes rec = Encode(3, addr, value, read);
    DecodedChange d = Decode(rec);
    ASSERT_OK(d.error);
    EXPECT_EQ(d.address, addr);
    EXPECT_EQ(d.value, read ? 0 : value);
    EXPECT_EQ(d.read, read);
    EXPECT_EQ(d.length, static_cast<int>(rec.size()));
    // One header byte, at most four address bytes and eight value bytes.
    EXPECT_LE(rec.size(), 13u);
  }
}

TEST(Mempak, PacksBytePlanes) {
  Bytes packed = PackSliceUints(std::vector<uint64_t>{1, 0x0203});
  ASSERT_GE(packed.size(), 2u);
  EXPECT_EQ(packed[0], 2);
  EXPECT_EQ(packed[1], 0);
  auto planes = utils::UnGZIPBytes(std::span(packed).subspan(2));
  ASSERT_OK(planes);
  // Bytes are grouped by significance: both low bytes (1, 3), then both second bytes (0, 2), so
  // byte k of word i sits at 2 * k + i.
  Bytes want(16, 0);
  want[0] = 1, want[1] = 3, want[3] = 2;
  EXPECT_EQ(*planes, want);
  EXPECT_EQ(*UnpackSliceUints(packed), (std::vector<uint64_t>{1, 0x0203}));

  Bytes empty = PackSliceUints({});
  EXPECT_EQ(empty[0], 0);
  EXPECT_TRUE(UnpackSliceUints(empty)->empty());
}

TEST(Mempak, PackedListsRoundTrip) {
  std::mt19937_64 rng(11);
  // 65535 is the largest count the two-byte prefix can hold.
  for (int n : {1, 7, 300, 65535}) {
    std::vector<uint64_t> words(n);
    for (auto& w : words) w = rng() >> (rng() % 64);
    auto back = UnpackSliceUints(PackSliceUints(words));
    ASSERT_OK(back) << n;
    EXPECT_EQ(*back, words);
  }
}

// Takes the count separately from the content, so the two can disagree.
Bytes WithCount(int n, const Bytes& content) {
  Bytes out{static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8)};
  Bytes stream = utils::GZIPBytes(content);
  out.insert(out.end(), stream.begin(), stream.end());
  return out;
}

TEST(Mempak, RefusesPackedListsOfTheWrongSize) {
  auto r = UnpackSliceUints(WithCount(3, Bytes(16)));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.Err().Text(), "Expected byte count does not match - expected 24, got 16");

  // A small record that claims one word but expands hugely is refused
  // without inflating the whole stream.
  r = UnpackSliceUints(WithCount(1, Bytes(1 << 20)));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.Err().Text(), "Expected byte count does not match - expected 8, got more");

  EXPECT_EQ(UnpackSliceUints(Bytes{1}).Err().Text(), "Not enough data");
  Bytes damaged = WithCount(1, Bytes(8, 5));
  // The count is right, so only the cut end of the gzip stream can cause the refusal.
  damaged.resize(damaged.size() - 3);
  EXPECT_FALSE(UnpackSliceUints(damaged));
}

TEST(Mempak, Blocks) {
  DecodedBlock bad = DecodeBlock(Bytes{0x01, 0x02});
  EXPECT_EQ(bad.error.Text(), "Not enough data");

  Bytes rec = EncodeBlock(0, 0x053210, std::vector<uint64_t>{7});
  EXPECT_EQ(Bytes(rec.begin(), rec.begin() + 3), (Bytes{0x10, 0x32, 0x05}));
  DecodedBlock b = DecodeBlock(rec);
  EXPECT_OK(b.error);
  EXPECT_EQ(b.address, 0x053210);
  EXPECT_EQ(b.words, std::vector<uint64_t>{7});

  // After three address bytes one byte is left, half of the list's count.
  EXPECT_EQ(DecodeBlock(Bytes{0, 0, 0, 5}).error.Text(), "Not enough data");
}

}  // namespace
}  // namespace kestrodyn::mempak
