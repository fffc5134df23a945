/*
 * Pins the byte stuffing with exact byte pairs checked in both directions, then with seeded random
 * payloads that must survive a round trip.
 */
#include "encoding/ffpak/ffpak.h"

#include <gtest/gtest.h>

#include <random>

namespace kestrodyn::ffpak {
namespace {

using Bytes = std::vector<uint8_t>;

// A stuffed byte becomes 0xFF followed by the byte plus 0x80 modulo 256: 0x0D gives 0x8D, and 0xFF
// gives 0x7F.
TEST(FFPak, StuffsControlBytesAndFF) {
  struct Case {
    Bytes in, want;
  } cases[] = {
      {.in = {}, .want = {}},
      {.in = {'A', 'b', 0x20, 0xFE}, .want = {'A', 'b', 0x20, 0xFE}},
      {.in = {0x00}, .want = {0xFF, 0x80}},
      {.in = {0x0D, 0x0A}, .want = {0xFF, 0x8D, 0xFF, 0x8A}},
      {.in = {0x1F, 0xFF}, .want = {0xFF, 0x9F, 0xFF, 0x7F}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FFPack(c.in), c.want);
    EXPECT_EQ(FFUnpack(c.want), c.in);
  }
}

TEST(FFPak, UnpackKeepsTrailingFFAndWrapsModulo256) {
  EXPECT_EQ(FFUnpack(Bytes{'x', 0xFF}), (Bytes{'x', 0xFF}));
  // Unpacking subtracts 0x80 modulo 256, so 0x10 wraps to 0x90.
  EXPECT_EQ(FFUnpack(Bytes{0xFF, 0x10}), (Bytes{0x90}));
}

TEST(FFPak, RandomPayloadsRoundTripWithoutLineEnds) {
  std::mt19937 rng(7);
  for (int n = 0; n < 200; ++n) {
    Bytes in(rng() % 300);
    for (auto& b : in) b = static_cast<uint8_t>(rng());
    Bytes packed = FFPack(in);
    for (uint8_t b : packed) ASSERT_TRUE(b >= 0x20);
    ASSERT_EQ(FFUnpack(packed), in);
  }
}

}  // namespace
}  // namespace kestrodyn::ffpak
