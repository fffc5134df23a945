/*
 * Feeds pointer positions to a MouseDPad and reads back the direction it holds, as a pair of -1, 0
 * or 1. Center sets the rest point and forgets the last vector, Sample takes a direction from a
 * border zone or from the move since the last point, and Values reports it. The outcome of a move
 * depends on the moves before it, so each sequence runs on one pad in order.
 */
#include "vantor/mouse_dpad.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace kestrodyn::vantor {
namespace {

using XY = std::pair<int, int>;

TEST(MouseDPad, BorderZonesOfThreePercentHoldADirection) {
  // Three percent of 1024 is 30.72, cut to 30 and used for the height too: x 994 = 1024 - 30 is in
  // the right zone, 993 is not, and y 546 = 576 - 30 is in the bottom zone.
  struct Case {
    const char* name;
    double x, y;
    XY want;
  };
  // 1024 x 576: margin 30 at every border.
  const Case cases[] = {
      {.name = "left zone", .x = 29, .y = 300, .want = {-1, 0}},
      {.name = "left zone, fraction truncated", .x = 29.9, .y = 300, .want = {-1, 0}},
      {.name = "right zone", .x = 994, .y = 300, .want = {1, 0}},
      {.name = "top zone", .x = 500, .y = 29, .want = {0, -1}},
      {.name = "bottom zone", .x = 500, .y = 546, .want = {0, 1}},
      {.name = "left wins over top", .x = 0, .y = 0, .want = {-1, 0}},
      {.name = "inner, no move from the rest point", .x = 993, .y = 300, .want = {0, 0}},
  };
  for (const Case& c : cases) {
    MouseDPad pad;
    // Resting the pad on the sampled point makes the move zero, so a direction can come only from
    // a border.
    pad.Center(c.x, c.y, 0);
    pad.Sample(c.x, c.y, 1024, 576);
    EXPECT_EQ(pad.Values(), c.want) << c.name;
    EXPECT_FALSE(pad.lastVector.has_value()) << c.name;
  }
}

TEST(MouseDPad, MovesSetReversalsCentreLongReversalsTurn) {
  MouseDPad pad;
  EXPECT_EQ(pad.Values(), XY(0, 0));  // no sample yet
  pad.Center(500, 300, 0);
  struct Step {
    double dx, dy;
    XY want;
  };
  const std::vector<Step> steps = {
      {.dx = 20, .dy = 0, .want = {1, 0}},
      {.dx = -50, .dy = 0, .want = {0, 0}},  // reverse, 50 < max(1.5 x 20, 100)
      {.dx = 20, .dy = 0, .want = {1, 0}},
      {.dx = -120, .dy = 0, .want = {-1, 0}},
      {.dx = 10, .dy = 0, .want = {-1, 0}},  // short: the direction stays
      {.dx = 30, .dy = 30, .want = {1, 1}},
      {.dx = 30, .dy = 10, .want = {1, 0}},
      {.dx = 0, .dy = -17, .want = {0, -1}},
  };
  double x = 500, y = 300;
  for (size_t i = 0; i < steps.size(); ++i) {
    x += steps[i].dx;
    y += steps[i].dy;
    pad.Sample(x, y, 1024, 576);
    EXPECT_EQ(pad.Values(), steps[i].want) << "step " << i;
    // Short and centring moves are recorded as well. After the -50 that centred the pad, a 20 the
    // other way sets a direction at once, for no direction is held any more.
    EXPECT_EQ(pad.lastMx, x) << "step " << i;
    ASSERT_TRUE(pad.lastVector.has_value());
    EXPECT_EQ(pad.lastVector->X, steps[i].dx) << "step " << i;
  }
}

TEST(MouseDPad, ReversalAfterALongMoveNeedsOneAndAHalfTimesIt) {
  // 250 is well over the floor of 100, so only the factor on the last move, 1.5 x 300, can explain
  // the centring.
  MouseDPad pad;
  pad.Center(100, 300, 0);
  pad.Sample(400, 300, 1024, 576);  // 300 right
  pad.Sample(150, 300, 1024, 576);  // 250 left < 450: centres
  EXPECT_EQ(pad.Values(), XY(0, 0));
}

TEST(MouseDPad, TinyMovesChangeNothing) {
  MouseDPad pad;
  pad.Center(500, 300, 7);
  pad.Sample(520, 300, 1024, 576);
  pad.Sample(520.05, 300, 1024, 576);
  // A move of 0.05 is not recorded at all: the last point stays at 520 and the last vector at 20.
  EXPECT_EQ(pad.lastMx, 520);
  EXPECT_EQ(pad.lastVector->X, 20);
  EXPECT_EQ(pad.Values(), XY(1, 0));
  pad.Center(520, 300, 9);
  EXPECT_EQ(pad.Values(), XY(0, 0));
  EXPECT_FALSE(pad.lastVector.has_value());
  EXPECT_EQ(pad.lastDPadSample, 9);
}

}  // namespace
}  // namespace kestrodyn::vantor
