#include "core/types/turtle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/console.h"
#include "vector_test_support.h"

namespace kestrodyn::types {
namespace {

using testing::Line;
using testing::VectorLayer;

std::vector<Vector> Picture(float x, float y) {
  return {Line(x - 3.5f, y, 0, x + 3.5f, y, 0, 15),   Line(x + 3.5f, y, 0, x, y + 7, 0, 15),
          Line(x, y + 7, 0, x - 3.5f, y, 0, 15),      Line(x - 1.75f, y, 0, x + 1.75f, y, 0, 14),
          Line(x + 1.75f, y, 0, x, y + 3.5f, 0, 14), Line(x, y + 3.5f, 0, x - 1.75f, y, 0, 14)};
}

std::vector<Vector> With(std::vector<Vector> lines, const std::vector<Vector>& more) {
  lines.insert(lines.end(), more.begin(), more.end());
  return lines;
}

void ExpectBlock(const VectorLayer& layer, const std::vector<Vector>& want) {
  const VectorList got = layer.Block();
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); i++) {
    EXPECT_TRUE(testing::SameVector(got[i], want[i]))
        << i << ": " << got[i].String() << " colour " << got[i].RGBA << ", want " << want[i].String();
  }
}

struct TurtleTest : ::testing::Test {
  Error Do(TurtleCommandType type, float f, int32_t i = 0) {
    t.AddCommand(type, f, i);
    return t.Render();
  }

  VectorLayer layer;
  Turtle& t = *layer.vb->Turtle;
  ConsoleCapture out;
};

TEST_F(TurtleTest, NewBufferHoldsTheTurtleAtTheOrigin) { ExpectBlock(layer, Picture(0, 0)); }

TEST_F(TurtleTest, ForwardDrawsAndMoves) {
  ASSERT_TRUE(Do(TurtleCmdForward, 10).Ok());
  ExpectBlock(layer, With({Line(0, 0, 0, 0, 10, 0, 23)}, Picture(0, 10)));
  EXPECT_EQ(t.Position, glm::dvec3(0, 10, 0));
  EXPECT_EQ(t.String(), "Pos: 0.0,10.0,0.0, facing 0.0,1.0,0.0, right is 1.0,0.0,0.0, up is 0.0,0.0,-1.0\n");
  // Rendering the same track again writes the same vectors.
  ASSERT_TRUE(t.Render().Ok());
  ExpectBlock(layer, With({Line(0, 0, 0, 0, 10, 0, 23)}, Picture(0, 10)));
}

TEST_F(TurtleTest, FenceRefusesAMoveOutOfTheBox) {
  t.SetBoundsMode(TurtleBoundsMode::Fence);
  ASSERT_TRUE(Do(TurtleCmdForward, 50).Ok());
  EXPECT_EQ(Do(TurtleCmdForward, 50).Text(), "TURTLE OUT OF BOUNDS");
  EXPECT_EQ(out.Output(), "TURTLE OUT OF BOUNDS\n");
  EXPECT_EQ(t.Track.size(), 2u);
  ExpectBlock(layer, With({Line(0, 0, 0, 0, 50, 0, 23)}, Picture(0, 50)));

  // The edges themselves are inside.
  ASSERT_TRUE(Do(TurtleCmdBackward, 146).Ok());
  EXPECT_EQ(t.Position.y, -96);
  ASSERT_TRUE(Do(TurtleCmdRight, 90).Ok());
  ASSERT_TRUE(Do(TurtleCmdForward, 140).Ok());
  EXPECT_NEAR(t.Position.x, 140, 1e-4);
}

TEST_F(TurtleTest, WrapEndsAtTheOppositeEdge) {
  t.SetBoundsMode(TurtleBoundsMode::Wrap);
  ASSERT_TRUE(Do(TurtleCmdForward, 90).Ok());
  ASSERT_TRUE(Do(TurtleCmdForward, 10).Ok());
  EXPECT_EQ(t.Position, glm::dvec3(0, -96, 0));
  ExpectBlock(layer, With({Line(0, 0, 0, 0, 90, 0, 23), Line(0, 90, 0, 0, -96, 0, 23)}, Picture(0, -96)));
  ASSERT_TRUE(Do(TurtleCmdBackward, 0).Ok());
  EXPECT_EQ(t.Position.y, -96);
}

TEST_F(TurtleTest, Turns) {
  struct Case {
    TurtleCommandType type;
    float amount;
    glm::dvec3 view, up, right;
  } cases[] = {
      {TurtleCmdRight, 90, {1, 0, 0}, {0, 0, -1}, {0, -1, 0}},
      {TurtleCmdLeft, 90, {-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
      {TurtleCmdUp, 90, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}},
      {TurtleCmdRollLeft, 90, {0, 1, 0}, {-1, 0, 0}, {0, 0, -1}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.type);
    t.ClearScreen();
    ASSERT_TRUE(Do(k.type, k.amount).Ok());
    for (int i = 0; i < 3; i++) {
      EXPECT_NEAR(t.ViewDir[i], k.view[i], 1e-12);
      EXPECT_NEAR(t.UpDir[i], k.up[i], 1e-12);
      EXPECT_NEAR(t.RightDir[i], k.right[i], 1e-12);
    }
  }
  t.ClearScreen();
  ASSERT_TRUE(Do(TurtleCmdRight, 400).Ok());
  EXPECT_DOUBLE_EQ(t.Heading, 40);
  t.ClearScreen();
  ASSERT_TRUE(Do(TurtleCmdLeft, 30).Ok());
  EXPECT_DOUBLE_EQ(t.Heading, 330);
  ASSERT_TRUE(Do(TurtleCmdDown, 30).Ok());
  ASSERT_TRUE(Do(TurtleCmdRollRight, 720).Ok());
  EXPECT_DOUBLE_EQ(t.Pitch, 330);
  EXPECT_DOUBLE_EQ(t.Roll, 0);
}

TEST_F(TurtleTest, HugeAnglesReduceAtOnceAndNonFiniteOnesAreRefused) {
  ASSERT_TRUE(Do(TurtleCmdRight, 3.0e38f).Ok());
  EXPECT_GE(t.Heading, 0);
  EXPECT_LT(t.Heading, 360);
  EXPECT_DOUBLE_EQ(t.Heading, std::fmod(static_cast<double>(3.0e38f), 360));

  t.Heading = -1e-300;
  t.Clamp();
  EXPECT_EQ(t.Heading, 0);

  const size_t before = t.Track.size();
  ASSERT_TRUE(Do(TurtleCmdForward, 5).Ok());
  const VectorList shown = layer.Block();
  EXPECT_EQ(Do(TurtleCmdLeft, std::numeric_limits<float>::infinity()).Text(), "TURTLE ANGLE NOT A NUMBER");
  EXPECT_EQ(Do(TurtleCmdUp, std::numeric_limits<float>::quiet_NaN()).Text(), "TURTLE ANGLE NOT A NUMBER");
  EXPECT_EQ(t.Track.size(), before + 1);
  EXPECT_EQ(layer.Block().size(), shown.size());
  EXPECT_TRUE(t.RotateRoll(1e300).Ok());
  EXPECT_LT(t.Roll, 360);
}

TEST_F(TurtleTest, PenAndVisibility) {
  t.SetPenUp();
  t.Forward(10);
  t.DoHome();
  ASSERT_TRUE(t.Render().Ok());
  ExpectBlock(layer, Picture(0, 0));

  t.ClearScreen();
  t.SetHide();
  t.SetPenColor(3);
  t.Forward(10);
  t.DoHome();
  ASSERT_TRUE(t.Render().Ok());
  // Home puts the pen colour back and shows the turtle again.
  ExpectBlock(layer, With({Line(0, 0, 0, 0, 10, 0, 3), Line(0, 10, 0, 0, 0, 0, 3)}, Picture(0, 0)));

  t.ClearScreen();
  t.Forward(10);
  t.SetHide();
  ASSERT_TRUE(t.Render().Ok());
  ExpectBlock(layer, {Line(0, 0, 0, 0, 10, 0, 23)});
  t.SetShow();
  ASSERT_TRUE(t.Render().Ok());
  EXPECT_EQ(layer.Block().size(), 7u);
}

TEST_F(TurtleTest, ClearAndUnknownCommands) {
  t.Forward(10);
  t.AddCommand(TurtleCmdClear, 0, 0);
  t.AddCommand(13, 99, 99);
  t.AddCommand(16, 99, 99);
  t.AddCommand(-4, 99, 99);
  t.Backward(5);
  ASSERT_TRUE(t.Render().Ok());
  ExpectBlock(layer, With({Line(0, 10, 0, 0, 5, 0, 23)}, Picture(0, 5)));

  t.Reset();
  EXPECT_EQ(t.Position, glm::dvec3(0, 0, 0));
  EXPECT_EQ(t.Track.size(), 7u);
}

TEST_F(TurtleTest, TooManyVectors) {
  for (size_t i = 0; i < Turtle::kMaxLines; i++) t.Forward(0.5f);
  t.Forward(1);
  t.Forward(1);
  EXPECT_EQ(t.Render().Text(), "Too many vectors");
  // The buffer's own pen-colour command, then every move that fitted.
  EXPECT_EQ(t.Track.size(), Turtle::kMaxLines + 1);
  EXPECT_EQ(layer.Word(0), 6u);
  ASSERT_TRUE(t.Render().Ok());
  EXPECT_EQ(layer.Word(0), 8191u);
}

}  // namespace
}  // namespace kestrodyn::types
