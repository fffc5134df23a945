/*
 * Checks link frames in both directions: exact bytes and error texts for small cases, then random
 * binary payloads encoded and decoded again. A frame is a three-character ID, a separator that
 * tells plain from binary, and the payload; encoding adds CR LF, which decoding leaves in the
 * payload if the caller has not cut it off.
 */
#include "linkweave/link_weave_bundle.h"
#include "support/assert_ok.h"

#include <gtest/gtest.h>

#include <random>

namespace kestrodyn::linkweave {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST(LinkWeaveBundle, MarshalsPlainAndBinaryFrames) {
  LinkWeaveBundle plain{.ID = "MTD", .Payload = B("hello")};
  auto wire = plain.MarshalBinary();
  ASSERT_OK(wire);
  EXPECT_EQ(*wire, B("MTD hello\r\n"));

  // '#' replaces the space, and an escaped byte follows 0xFF with its top bit flipped: 0x00
  // becomes FF 80, 0xFF becomes FF 7F and 0x0D becomes FF 8D, while 'a' passes unchanged.
  LinkWeaveBundle bin{.ID = "BGC", .Payload = {0x00, 'a', 0xFF, 0x0D}, .Binary = true};
  wire = bin.MarshalBinary();
  ASSERT_OK(wire);
  EXPECT_EQ(*wire, (Bytes{'B', 'G', 'C', '#', 0xFF, 0x80, 'a', 0xFF, 0x7F, 0xFF, 0x8D, '\r', '\n'}));
}

TEST(LinkWeaveBundle, RejectsBadIDsAndShortData) {
  for (std::string id : {"", "AB", "ABCD"}) {
    LinkWeaveBundle b{.ID = id};
    auto wire = b.MarshalBinary();
    ASSERT_FALSE(wire.Ok());
    EXPECT_EQ(wire.Err().Text(), "LinkWeaveBundle: ID field must be a 3 character string got: " + id);
  }
  LinkWeaveBundle in;
  EXPECT_EQ(in.UnmarshalBinary(B("AB")).Text(), "LinkWeaveBundle: not enough data to unpack");
  // An ID without its separator is still too short.
  EXPECT_EQ(in.UnmarshalBinary(B("ABC")).Text(), "LinkWeaveBundle: not enough data to unpack");
}

TEST(LinkWeaveBundle, UnmarshalKeepsTrailingLineEnd) {
  LinkWeaveBundle in;
  ASSERT_OK(in.UnmarshalBinary(B("LOK abc\r\n")));
  EXPECT_EQ(in.ID, "LOK");
  EXPECT_FALSE(in.Binary);
  EXPECT_EQ(in.PayloadText(), "abc\r\n");
  // Reusing the object shows that decoding replaces the earlier payload.
  ASSERT_OK(in.UnmarshalBinary(B("ERR ")));
  EXPECT_TRUE(in.Payload.empty());
}

TEST(LinkWeaveBundle, RandomBinaryPayloadsRoundTrip) {
  // The fixed seed makes a failure repeatable.
  std::mt19937 rng(11);
  for (int n = 0; n < 100; ++n) {
    LinkWeaveBundle out{.ID = "XYZ", .Binary = true};
    out.Payload.resize(rng() % 500);
    for (auto& b : out.Payload) b = static_cast<uint8_t>(rng());
    auto wire = out.MarshalBinary();
    ASSERT_OK(wire);
    Bytes line(wire->begin(), wire->end() - 2);  // the reader splits at CR LF
    LinkWeaveBundle in;
    ASSERT_OK(in.UnmarshalBinary(line));
    EXPECT_TRUE(in.Binary);
    ASSERT_EQ(in.Payload, out.Payload);
  }
}

}  // namespace
}  // namespace kestrodyn::linkweave
