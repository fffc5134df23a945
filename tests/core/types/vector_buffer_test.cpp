/*
 * Checks how lists of 3D vectors are turned into 64-bit words and kept in a mapped memory block. A
 * list is two header words, the count and a 1, followed by eight words per vector. WriteToMemory
 * refuses a list that does not fit and ReadFromMemory restores one; a new buffer already holds the
 * turtle's drawing.
 */
#include "core/types/vector_buffer.h"

#include <gtest/gtest.h>

#include "core/types/cube_map.h"
#include "core/types/turtle.h"
#include "support/assert_ok.h"
#include "vector_test_support.h"

namespace kestrodyn::types {
namespace {

using testing::VectorLayer;

VectorList Many(size_t n) {
  VectorList list;
  list.resize(n, testing::Line(1, 2, 3, 4, 5, 6, 7));
  return list;
}

TEST(VectorTest, WordForm) {
  // A type of -1 is sign-extended to all ones, while a coordinate is stored as its 32-bit float
  // pattern.
  Vector v{-1, 9, 1.0f, -2.5f, 0, 4, 5, 6};
  const Vector::Words w = v.MarshalBinary();
  EXPECT_EQ(w[0], ~uint64_t{0});
  EXPECT_EQ(w[2], 0x3F800000u);
  EXPECT_EQ(w[3], 0xC0200000u);
  Vector back;
  ASSERT_OK(back.UnmarshalBinary(w));
  EXPECT_TRUE(testing::SameVector(back, v));

  // Only the low half of a coordinate word counts.
  Vector::Words dirty = w;
  dirty[2] |= 0xFFFFFFFF00000000u;
  ASSERT_OK(back.UnmarshalBinary(dirty));
  EXPECT_EQ(back.X1, 1.0f);
  EXPECT_EQ(back.UnmarshalBinary(std::span(w).first(7)).Text(), "not enough data");
  EXPECT_EQ(Vector({1, 0, 1, 2, 3, 4, 5, 6}).String(),
            "VECTOR[(1.000000,2.000000,3.000000)-(4.000000,5.000000,6.000000)]\n");
}

TEST(VectorTest, ListForm) {
  // Three vectors need 2 + 3 * 8 = 26 words; within 20 only two fit, giving 18 words and a count
  // of 2.
  auto [words, err] = Many(3).MarshalBinary(20);
  EXPECT_EQ(err.Text(), "Out of vector memory");
  EXPECT_EQ(words.size(), 18u);
  EXPECT_EQ(words[0], 2u);
  EXPECT_EQ(words[1], 1u);

  auto [all, ok] = Many(2).MarshalBinary(18);
  EXPECT_OK(ok);
  VectorList twice;
  ASSERT_OK(twice.UnmarshalBinary(all));
  // Reading appends to the list, so two reads of two vectors make four.
  ASSERT_OK(twice.UnmarshalBinary(all));
  EXPECT_EQ(twice.size(), 4u);

  VectorList list;
  std::vector<uint64_t> shortForm = all;
  shortForm.pop_back();
  EXPECT_EQ(list.UnmarshalBinary(shortForm).Text(), "not enough data");
  EXPECT_EQ(list.UnmarshalBinary({}).Text(), "not enough data");
  // 2^61 * 8 wraps to 0 in 64 bits, so a length check that multiplies the count would let this
  // through.
  const std::vector<uint64_t> huge{uint64_t{1} << 61, 1, 0, 0};
  EXPECT_EQ(list.UnmarshalBinary(huge).Text(), "not enough data");
  // All ones is a count of -1, taken as an empty list even without the second header word.
  const std::vector<uint64_t> negative{~uint64_t{0}};
  EXPECT_OK(list.UnmarshalBinary(negative));
  EXPECT_TRUE(list.empty());
}

TEST(VectorBufferTest, NewBufferShowsTheTurtle) {
  VectorLayer layer;
  EXPECT_EQ(layer.Word(0), 6u);
  EXPECT_EQ(layer.Word(1), 1u);
  EXPECT_EQ(layer.vb->Turtle->Track.size(), 1u);
  EXPECT_TRUE(layer.vb->CubeMap->cubes.empty());
}

TEST(VectorBufferTest, WritesAndLimits) {
  VectorLayer layer;
  layer.vb->Vectors.clear();
  // Spoils the second header word to show that a write sets it again, even for an empty list.
  layer.region->Data.Write(1, 0);
  ASSERT_OK(layer.vb->WriteToMemory());
  EXPECT_EQ(layer.Word(0), 0u);
  EXPECT_EQ(layer.Word(1), 1u);
  // Only the header is rewritten; the first vector of the turtle's drawing is still in the block.
  EXPECT_EQ(layer.Word(2), static_cast<uint64_t>(VectorLine));

  layer.vb->Vectors = Many(8191);
  ASSERT_OK(layer.vb->WriteToMemory());
  EXPECT_EQ(layer.Word(0), 8191u);
  // 2 + 8191 * 8 = 65530 words, so the last used is 65529, holding Z2 = 6. One more vector would
  // need 65538 of the 65536.
  EXPECT_EQ(layer.Word(65529), 0x40C00000u);
  layer.vb->Vectors = Many(8192);
  EXPECT_EQ(layer.vb->WriteToMemory().Text(), "Out of vector memory");
  EXPECT_EQ(layer.Word(0), 8191u);

  layer.vb->Vectors.clear();
  ASSERT_OK(layer.vb->ReadFromMemory());
  EXPECT_EQ(layer.vb->Vectors.size(), 8191u);

  VectorLayer small(100);
  small.vb->Vectors = Many(13);
  // 13 vectors need 106 words: within the buffer's own limit, but past this region's 100.
  EXPECT_EQ(small.vb->WriteToMemory().Text(), "Vector buffer overflow");
  EXPECT_EQ(small.Word(0), 6u);
}

}  // namespace
}  // namespace kestrodyn::types
