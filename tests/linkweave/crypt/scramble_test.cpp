// The credential scramble: its fixed vector, and that it reverses itself for every byte value and length.
#include "linkweave/crypt/scramble.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace kestrodyn::crypt {
namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

TEST(ScrambleTest, TheFixedVectorAndBack) {
  const std::vector<uint8_t> wire = {0x30, 0xBE, 0x25, 0x88, 0xC5, 0xB3};
  EXPECT_EQ(Scramble(Bytes("ann:pw")), wire);
  EXPECT_EQ(Scramble(wire), Bytes("ann:pw"));
  EXPECT_TRUE(Scramble({}).empty());
}

TEST(ScrambleTest, EveryTextComesBackAndTheSequenceTakesEveryByteValue) {
  std::vector<uint8_t> all(600);
  for (size_t i = 0; i < all.size(); i++) all[i] = static_cast<uint8_t>(i * 7);
  EXPECT_EQ(Scramble(Scramble(all)), all);
  // The sequence does not repeat within 256 bytes: a long password is not XORed with a short pattern.
  const std::vector<uint8_t> zeros(256, 0);
  const std::vector<uint8_t> stream = Scramble(zeros);
  EXPECT_EQ(std::set<uint8_t>(stream.begin(), stream.end()).size(), 256u);
}

}  // namespace
}  // namespace kestrodyn::crypt
