/*
 * Feeds what GZIPBytes packs, whole, joined, cut or altered, back into UnGZIPBytes. A good stream
 * must give back the original bytes, and a broken one must give a failed Result. The optional
 * second argument of UnGZIPBytes is a limit that the tests set in bytes of decompressed content.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/assert_ok.h"
#include "utils/gzip.h"

namespace kestrodyn::utils {
namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

std::vector<uint8_t> Sample() {
  std::string s;
  // 7919 shares no factor with 1000, so the numbers run through all of 0 to 999 before repeating.
  // The text thus holds the same run five times, which gives the compressor something to shrink.
  for (int i = 0; i < 5000; i++) s += std::to_string(i * 7919 % 1000) + ",";
  return Bytes(s);
}

TEST(GZIP, RoundTripAndOneMember) {
  const std::vector<uint8_t> data = Sample();
  const std::vector<uint8_t> packed = GZIPBytes(data);
  // A gzip member has at least a 10-byte header and an 8-byte trailer, hence 18.
  ASSERT_GE(packed.size(), 18u);
  EXPECT_EQ(packed[0], 0x1F);
  EXPECT_EQ(packed[1], 0x8B);
  EXPECT_LT(packed.size(), data.size());
  const Result<std::vector<uint8_t>> back = UnGZIPBytes(packed);
  ASSERT_OK(back);
  EXPECT_EQ(*back, data);

  const Result<std::vector<uint8_t>> empty = UnGZIPBytes(GZIPBytes({}));
  ASSERT_OK(empty);
  EXPECT_TRUE(empty->empty());
}

TEST(GZIP, ConcatenatedMembers) {
  std::vector<uint8_t> both = GZIPBytes(Bytes("abc"));
  const std::vector<uint8_t> second = GZIPBytes(Bytes("def"));
  both.insert(both.end(), second.begin(), second.end());
  const Result<std::vector<uint8_t>> back = UnGZIPBytes(both);
  ASSERT_OK(back);
  EXPECT_EQ(*back, Bytes("abcdef"));
}

TEST(GZIP, BrokenStreamsAreErrors) {
  const std::vector<uint8_t> packed = GZIPBytes(Sample());
  // Cut anywhere (inside the header, the data or the trailer): an error, not
  // the part that was decompressed.
  for (std::size_t keep : {std::size_t{1}, std::size_t{5}, packed.size() / 2, packed.size() - 4, packed.size() - 1}) {
    const std::vector<uint8_t> cut(packed.begin(), packed.begin() + keep);
    EXPECT_FALSE(UnGZIPBytes(cut).Ok()) << keep;
  }
  std::vector<uint8_t> damaged = packed;
  damaged[damaged.size() / 2] ^= 0x55;
  EXPECT_FALSE(UnGZIPBytes(damaged).Ok());
  std::vector<uint8_t> badCrc = packed;
  // The last eight bytes are the CRC-32 and then the length, four bytes each, so size - 6 falls
  // inside the CRC. The compressed data stays intact and only the checksum comparison can fail.
  badCrc[badCrc.size() - 6] ^= 1;
  EXPECT_FALSE(UnGZIPBytes(badCrc).Ok());

  EXPECT_EQ(UnGZIPBytes(Bytes("plain text")).Err().Text(), "gzip: invalid header");
  EXPECT_FALSE(UnGZIPBytes({}).Ok());
  std::vector<uint8_t> trailing = GZIPBytes(Bytes("abc"));
  // Another member may follow the first, but a stray zero byte is not one and must not be skipped
  // as padding.
  trailing.push_back(0);
  EXPECT_FALSE(UnGZIPBytes(trailing).Ok());
}

TEST(GZIP, SizeLimit) {
  const std::vector<uint8_t> data = Sample();
  const std::vector<uint8_t> packed = GZIPBytes(data);
  EXPECT_OK(UnGZIPBytes(packed, data.size()));
  const Result<std::vector<uint8_t>> over = UnGZIPBytes(packed, data.size() - 1);
  EXPECT_FALSE(over.Ok());
  EXPECT_EQ(over.Err().Text(), "gzip: content larger than allowed");
  // A limit of 0 is a real limit, not a way to ask for none: one byte of content is refused and
  // empty content passes.
  EXPECT_FALSE(UnGZIPBytes(GZIPBytes(Bytes("x")), 0).Ok());
  EXPECT_OK(UnGZIPBytes(GZIPBytes({}), 0));
}

}  // namespace
}  // namespace kestrodyn::utils
