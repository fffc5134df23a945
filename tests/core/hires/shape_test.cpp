/*
 * Draws shapes and lines on an HGR screen, a DHGR screen and an indexed colour buffer, then reads
 * back pixels, the collision count and the last position. Shape takes packed movement codes, a
 * start, a scale, a rotation in degrees, a colour and a flag: true draws, false does exclusive-or.
 * The surfaces sit on memory owned by a Block, so the Block has to outlive them, and each test
 * puts its surface into a known state before looking at dots.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <utility>

#include "core/hires/dhgr_screen.h"
#include "core/hires/hgr_screen.h"
#include "core/hires/indexed_video_buffer.h"
#include "core/hires/shape_surface.h"
#include "test_support.h"

namespace kestrodyn::hires {
namespace {

using testing::Block;
using Dots = std::set<std::pair<int, int>>;

// Members are built in declaration order, so b has to stay above s, which needs b.block; s is then
// also destroyed first, while its memory still exists.
struct ShapeTest : ::testing::Test {
  Block b{8192};
  std::shared_ptr<HGRScreen> s = NewHGRScreen(b.block);
  void SetUp() override { s->Clear(0); }
  // Scans the whole screen, not just the expected dots, so a stray dot fails a comparison as a
  // missing one does.
  Dots Lit() {
    Dots d;
    for (int y = 0; y < 192; y++)
      for (int x = 0; x < 280; x++)
        if (s->PixelAt(x, y)) d.insert({x, y});
    return d;
  }
};

TEST_F(ShapeTest, WalksTheMovementCodes) {
  struct Case {
    const char* name;
    types::ShapeEntry entry;
    int x = 10, y = 10, scale = 1;
    double rotation = 0;
    Dots want;
    std::pair<int, int> last;
  };
  // A byte holds two 3-bit codes from the low end and a 2-bit move on top. Values 0 to 3 mean up,
  // right, down, left, and adding 4 plots before moving: 0x2D is 00 101 101, two plotted steps
  // right. Zero parts at the top are dropped, so 0x08 is just up, right, and a zero byte ends the
  // shape. The last position is where the final step began, before its move.
  const Case cases[] = {
      {.name = "one dot", .entry = {4, 0}, .want = {{10, 10}}, .last = {10, 10}},
      {.name = "A and B plot right", .entry = {0x2D, 0}, .want = {{10, 10}, {11, 10}}, .last = {11, 10}},
      {.name = "0x40 moves up, up, right", .entry = {0x40, 4, 0}, .want = {{11, 8}}, .last = {11, 8}},
      {.name = "0x08 moves up, right", .entry = {0x08, 4, 0}, .want = {{11, 9}}, .last = {11, 9}},
      {.name = "0xC0 moves up, up, left", .entry = {0xC0, 4, 0}, .want = {{9, 8}}, .last = {9, 8}},
      {.name = "scale 2", .entry = {5, 0}, .x = 0, .y = 0, .scale = 2, .want = {{0, 0}, {1, 0}}, .last = {1, 0}},
      {.name = "rotation 90", .entry = {4, 4, 0}, .rotation = 90, .want = {{10, 10}, {11, 10}}, .last = {11, 10}},
      {.name = "rotation 450 is 90", .entry = {4, 4, 0}, .rotation = 450, .want = {{10, 10}, {11, 10}}, .last = {11, 10}},
      {.name = "negative values skipped", .entry = {-3, 4, 0}, .want = {{10, 10}}, .last = {10, 10}},
      {.name = "dots outside dropped", .entry = {7, 7, 7, 0}, .x = 1, .want = {{1, 10}, {0, 10}}, .last = {-1, 10}},
      {.name = "no end: walked, not drawn", .entry = {4, 4}, .want = {}, .last = {10, 9}},
      {.name = "no vectors: ends at the start", .entry = {0}, .x = 30, .y = 40, .want = {}, .last = {30, 40}},
      {.name = "scale 0: ends at the start", .entry = {4, 0}, .x = 30, .y = 40, .scale = 0, .want = {},
       .last = {30, 40}},
  };
  for (const auto& tc : cases) {
    s->Clear(0);
    s->Shape(tc.entry, tc.x, tc.y, tc.scale, tc.rotation, 3, true);
    EXPECT_EQ(Lit(), tc.want) << tc.name;
    EXPECT_EQ(s->GetLastXY(), tc.last) << tc.name;
  }
}

TEST_F(ShapeTest, HugeOrNonFiniteRotationEnds) {
  for (double r : {1e300, std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                   std::numeric_limits<double>::quiet_NaN()}) {
    // Two lit dots show that the walk finished; the direction is left open here and fixed below
    // for infinity, which acts as no rotation.
    s->Clear(0);
    s->Shape({4, 4, 0}, 10, 10, 1, r, 3, true);
    EXPECT_EQ(Lit().size(), 2u) << r;
  }
  s->Clear(0);
  s->Shape({4, 4, 0}, 10, 10, 1, std::numeric_limits<double>::infinity(), 3, true);
  EXPECT_EQ(Lit(), (Dots{{10, 10}, {10, 9}}));
}

TEST_F(ShapeTest, ExclusiveOrCountsAndUndoes) {
  s->Shape({0x2D, 5, 0}, 20, 20, 1, 0, 3, false);
  // In this mode a dot turned on counts and a dot turned off does not, hence 3 and then 0 for the
  // same shape.
  EXPECT_EQ(s->GetCollisionCount(), 3u);
  EXPECT_EQ(Lit().size(), 3u);
  s->Shape({0x2D, 5, 0}, 20, 20, 1, 0, 3, false);
  EXPECT_EQ(s->GetCollisionCount(), 0u);
  EXPECT_TRUE(Lit().empty());
}

TEST_F(ShapeTest, CrossingDotChangesOnce) {
  // Right, up, left, down, then over the first dot again: in exclusive-or mode
  // a second change would clear it.
  s->Shape({5, 4, 7, 6, 5, 0}, 20, 20, 1, 0, 3, false);
  EXPECT_TRUE(s->PixelAt(20, 20));
  // The path is (20,20), (21,20), (21,19), (20,19), (20,20): five plotted codes but four distinct
  // dots.
  EXPECT_EQ(s->GetCollisionCount(), 4u);
}

// 140 dots right on one line, a step down, 160 dots left on the next.
types::ShapeEntry ThreeHundredDots() {
  types::ShapeEntry e(70, 0x2D);
  // 0x02 moves down without plotting, so from a start of x = 50 the second row runs from x = 190
  // back to 31 and shares no dot with the first.
  e.push_back(0x02);
  e.insert(e.end(), 80, 0x3F);
  e.push_back(0);
  return e;
}

TEST_F(ShapeTest, CollisionCountWrapsAt256) {
  s->Shape(ThreeHundredDots(), 50, 10, 1, 0, 3, false);
  EXPECT_EQ(Lit().size(), 300u);
  // 300 - 256 = 44; the count wraps although 300 dots are lit.
  EXPECT_EQ(s->GetCollisionCount(), 44u);
}

TEST(IndexedShape, ExclusiveOrAndDrawCollisions) {
  Block b(280 * 192 / 4);
  IndexedVideoBuffer v(b.block, 280, 192);
  // The result is the old colour exclusive-or 3, cut to three bits, whatever colour is passed: 5
  // gives 6, and 12 gives 15, kept as 7.
  for (auto [from, to] : {std::pair{0, 3}, {1, 2}, {5, 6}, {7, 4}, {12, 7}}) {
    v.Plot(5, 5, from);
    v.Shape({4, 0}, 5, 5, 1, 0, 9, false);
    EXPECT_EQ(v.ColorAt(5, 5), to) << from;
    EXPECT_EQ(v.GetCollisionCount(), from == 0 || from == 4 ? 1u : 0u) << from;
  }
  // Drawing over a non-zero colour counts each dot, so 300 dots again wrap to 44.
  v.Fill(1);
  v.Shape(ThreeHundredDots(), 50, 10, 1, 0, 2, true);
  EXPECT_EQ(v.GetCollisionCount(), 44u);
  EXPECT_EQ(v.ColorAt(50, 10), 2);
}

TEST(DHGRShape, PositionsAreDotPairs) {
  Block b(16384);
  auto d = NewDHGRScreen(b.block);
  d->Clear(0);
  // Position 10 starts at dot 20. Drawing in colour 15 lights four dots, 20 to 23, while
  // exclusive-or changes just the pair 20 and 21 and counts it once.
  d->Shape({4, 0}, 10, 10, 1, 0, 15, true);
  for (int x = 20; x < 24; x++) EXPECT_TRUE(d->PixelAt(x, 10)) << x;
  EXPECT_EQ(d->ColorAt(23, 10), 15);
  d->Clear(0);
  d->Shape({5, 0}, 10, 10, 1, 0, 15, false);
  EXPECT_TRUE(d->PixelAt(20, 10));
  EXPECT_TRUE(d->PixelAt(21, 10));
  EXPECT_FALSE(d->PixelAt(22, 10));
  EXPECT_EQ(d->GetCollisionCount(), 1u);
  d->Shape({5, 0}, 10, 10, 1, 0, 15, false);
  EXPECT_FALSE(d->PixelAt(20, 10));
  EXPECT_EQ(d->GetCollisionCount(), 0u);
}

TEST(Lines, BrenshamLine) {
  Block b(8192);
  auto s = NewHGRScreen(b.block);
  s->Clear(0);
  // The flat line lights one dot beyond its end point, x = 4, and so does the single-point line
  // below.
  BrenshamLine(0, 0, 3, 0, 3, *s);
  for (int x = 0; x <= 4; x++) EXPECT_TRUE(s->PixelAt(x, 0)) << x;
  EXPECT_FALSE(s->PixelAt(5, 0));
  s->Clear(0);
  BrenshamLine(5, 5, 5, 5, 3, *s);
  EXPECT_TRUE(s->PixelAt(5, 5));
  EXPECT_TRUE(s->PixelAt(6, 5));
  s->Clear(0);
  BrenshamLine(0, 0, 3, 3, 3, *s);
  for (int i = 0; i <= 3; i++) EXPECT_TRUE(s->PixelAt(i, i)) << i;
  EXPECT_FALSE(s->PixelAt(0, 1));
}

// Halves round upwards, so -0.5 gives 0, and a value too large for int is clamped.
TEST(Lines, Round) {
  EXPECT_EQ(Round(0.5), 1);
  EXPECT_EQ(Round(-0.5), 0);
  EXPECT_EQ(Round(-0.6), -1);
  EXPECT_EQ(Round(1e300), std::numeric_limits<int>::max());
}

}  // namespace
}  // namespace kestrodyn::hires
