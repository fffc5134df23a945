/*
 * Checks a 280 by 192 buffer that packs four 8-bit pixels into each word, 70 words to a line, and
 * its list of pending repaints. Pixels are written through the buffer and then read from the block
 * beneath it, so the packing itself is tested.
 */
#include "core/hires/indexed_video_buffer.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace kestrodyn::hires {
namespace {

using testing::Block;

struct IndexedTest : ::testing::Test {
  // Declared before the buffer, which is built on this block.
  Block b{280 * 192 / 4};
  IndexedVideoBuffer v{b.block, 280, 192};
};

TEST_F(IndexedTest, PixelsPackFirstInTheTopByte) {
  // Only the low eight bits of a colour are kept, so 0x1AB is stored as 0xAB.
  v.Plot(0, 0, 0x1AB);
  EXPECT_EQ(b.block.Read(0), 0xAB000000u);
  v.Plot(3, 0, 5);
  EXPECT_EQ(b.block.Read(0), 0xAB000005u);
  EXPECT_EQ(v.ColorAt(0, 0), 0xAB);
  EXPECT_EQ(v.ColorAt(3, 0), 5);
  EXPECT_EQ(IndexedVideoBuffer::UnpackPixels(0x01020304), (std::array<int, 4>{1, 2, 3, 4}));
  // Line 1 starts at word 70.
  v.Plot(0, 1, 9);
  EXPECT_EQ(b.block.Read(70), 0x09000000u);
  auto colours = v.ColorsForScanLine(b.block.ReadSlice(70, 140));
  ASSERT_EQ(colours.size(), 280u);
  EXPECT_EQ(colours[0], 9);
}

TEST_F(IndexedTest, PlotDropsTheHighWord) {
  b.block.Write(5, 0xFFFF'0000'0000'0000);
  // x 21 is the second pixel of word 5, so the 1 lands in bits 16 to 23.
  v.Plot(21, 0, 1);
  EXPECT_EQ(b.block.Read(5), 0x0000'0000'0001'0000u);
}

TEST_F(IndexedTest, OutsideIsZeroAndUntouched) {
  v.Clear(0x01010101);
  EXPECT_EQ(v.ColorAt(280, 0), 0);
  EXPECT_EQ(v.ColorAt(-1, 5), 0);
  v.Plot(280, 0, 7);
  v.Plot(-1, 5, 7);
  v.Plot(0, 192, 7);
  for (int o = 0; o < b.block.Size; o++) ASSERT_EQ(b.block.Read(o), 0x01010101u);
}

TEST_F(IndexedTest, FillAndTransactions) {
  v.Repaint();
  // Filling also drops the repaint queued just before.
  v.Fill(0x107);
  EXPECT_FALSE(v.HasTransactions());
  EXPECT_EQ(v.ColorAt(100, 100), 7);
  EXPECT_EQ(b.block.Read(0), 0x07070707u);
  v.Repaint();
  EXPECT_TRUE(v.HasTransactions());
  // Taking the list empties it.
  auto t = v.GetTransactions();
  EXPECT_EQ(t, (IndexedVideoBuffer::Transactions{{-2, 0}}));
  EXPECT_FALSE(v.HasTransactions());
  v.Repaint();
  v.ClearTransactions();
  EXPECT_FALSE(v.HasTransactions());
}

TEST_F(IndexedTest, OffsetsAndSize) {
  EXPECT_EQ(v.OffsetToScanline(69), 0);
  EXPECT_EQ(v.OffsetToScanline(70), 1);
  EXPECT_EQ(v.XYToOffset(100, 100), 0);
  EXPECT_EQ(v.GetWidth(), 280);
  EXPECT_EQ(v.GetHeight(), 192);
  EXPECT_EQ(v.GetData().size(), static_cast<size_t>(b.block.Size));
}

}  // namespace
}  // namespace kestrodyn::hires
