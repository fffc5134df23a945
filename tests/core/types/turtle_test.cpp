/*
 * Checks the turtle by queueing commands on its track, rendering, and comparing the vectors
 * written to the layer's memory with the lines expected. Drawn lines come first in the block,
 * followed by the turtle's own picture of six lines unless it is hidden. Commands that a render
 * refuses are dropped from the track, so the next render can succeed. The closing test drives two
 * layers through the same steps, one resuming from its last render and one replaying its whole
 * track, and demands identical state.
 */
#include "core/types/turtle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "base/console.h"
#include "core/types/cube_map.h"
#include "support/assert_ok.h"
#include "vector_test_support.h"

namespace kestrodyn::types {
namespace {

using testing::Line;
using testing::VectorLayer;

// The turtle facing up the y axis: a triangle 7 wide and 7 high in colour 15 and one half that
// size in colour 14, both with the middle of their base at (x, y). At (0, 10) the tip is at (0,
// 17). The order counts, as ExpectBlock compares by position.
std::vector<Vector> Picture(float x, float y) {
  return {Line(x - 3.5f, y, 0, x + 3.5f, y, 0, 15),  Line(x + 3.5f, y, 0, x, y + 7, 0, 15),
          Line(x, y + 7, 0, x - 3.5f, y, 0, 15),     Line(x - 1.75f, y, 0, x + 1.75f, y, 0, 14),
          Line(x + 1.75f, y, 0, x, y + 3.5f, 0, 14), Line(x, y + 3.5f, 0, x - 1.75f, y, 0, 14)};
}

// Takes lines by value, so the caller's vector is left alone; what is in more goes after them, as
// the picture does in the block.
std::vector<Vector> With(std::vector<Vector> lines, const std::vector<Vector>& more) {
  lines.insert(lines.end(), more.begin(), more.end());
  return lines;
}

// The size is asserted first, so the loop cannot read past the end of got. A failed assertion
// leaves only this helper, and the calling test goes on.
void ExpectBlock(const VectorLayer& layer, const std::vector<Vector>& want) {
  const VectorList got = layer.Block();
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); i++) {
    EXPECT_TRUE(testing::SameVector(got[i], want[i]))
        << i << ": " << got[i].String() << " colour " << got[i].RGBA << ", want " << want[i].String();
  }
}

struct TurtleTest : ::testing::Test {
  // Drops the result of AddCommand, so what comes back is the outcome of rendering the whole
  // track, not just the new command.
  Error Do(TurtleCommandType type, float f, int32_t i = 0) {
    t.AddCommand(type, f, i);
    return t.Render();
  }

  VectorLayer layer;
  // Bound to the turtle inside layer, so layer has to be declared first.
  Turtle& t = *layer.vb->Turtle;
  ConsoleCapture out;
};

TEST_F(TurtleTest, NewBufferHoldsTheTurtleAtTheOrigin) { ExpectBlock(layer, Picture(0, 0)); }

TEST_F(TurtleTest, ForwardDrawsAndMoves) {
  ASSERT_OK(Do(TurtleCmdForward, 10));
  ExpectBlock(layer, With({Line(0, 0, 0, 0, 10, 0, 23)}, Picture(0, 10)));
  EXPECT_EQ(t.Position, glm::dvec3(0, 10, 0));
  EXPECT_EQ(t.String(), "Pos: 0.0,10.0,0.0, facing 0.0,1.0,0.0, right is 1.0,0.0,0.0, up is 0.0,0.0,-1.0\n");
  // Rendering the same track again writes the same vectors.
  ASSERT_OK(t.Render());
  ExpectBlock(layer, With({Line(0, 0, 0, 0, 10, 0, 23)}, Picture(0, 10)));
}

// The box reaches from -140 to 140 in x and from -96 to 96 in y. A second move of 50 would end at
// y = 100, so it is refused.
TEST_F(TurtleTest, FenceRefusesAMoveOutOfTheBox) {
  t.SetBoundsMode(TurtleBoundsMode::Fence);
  ASSERT_OK(Do(TurtleCmdForward, 50));
  EXPECT_EQ(Do(TurtleCmdForward, 50).Text(), "TURTLE OUT OF BOUNDS");
  EXPECT_EQ(out.Output(), "") << "the caller shows the error; the terminal has it with -verbose only";
  // The pen colour command the buffer starts with and the accepted move; the refused one is gone.
  EXPECT_EQ(t.Track.size(), 2u);
  ExpectBlock(layer, With({Line(0, 0, 0, 0, 50, 0, 23)}, Picture(0, 50)));

  // The edges themselves are inside.
  ASSERT_OK(Do(TurtleCmdBackward, 146));
  // 50 - 146 = -96, exactly on the edge, which must be accepted.
  EXPECT_EQ(t.Position.y, -96);
  ASSERT_OK(Do(TurtleCmdRight, 90));
  ASSERT_OK(Do(TurtleCmdForward, 140));
  // Turning by 90 degrees goes through sine and cosine, so x is compared with a tolerance.
  EXPECT_NEAR(t.Position.x, 140, 1e-4);
}

// A move past an edge ends on the opposite edge and the rest of the distance is lost: 90 + 10 =
// 100 passes 96, and the turtle lands at -96, not at -92.
TEST_F(TurtleTest, WrapEndsAtTheOppositeEdge) {
  t.SetBoundsMode(TurtleBoundsMode::Wrap);
  ASSERT_OK(Do(TurtleCmdForward, 90));
  ASSERT_OK(Do(TurtleCmdForward, 10));
  EXPECT_EQ(t.Position, glm::dvec3(0, -96, 0));
  // The line stops at the edge it crosses, not at the end across the screen.
  ExpectBlock(layer, With({Line(0, 0, 0, 0, 90, 0, 23), Line(0, 90, 0, 0, 96, 0, 23)}, Picture(0, -96)));
  // Standing on the edge is not crossing it, so a move of 0 must not wrap the turtle again.
  ASSERT_OK(Do(TurtleCmdBackward, 0));
  EXPECT_EQ(t.Position.y, -96);

  // Across a corner: the line stops at the first edge it meets, the turtle at the corner opposite.
  t.ClearScreen();
  ASSERT_OK(Do(TurtleCmdRight, 45));
  // At 45 degrees, 200 units reach about 141.4 on both axes, past 140 as well as 96. The y edge is
  // met first, so the line ends at (96, 96).
  ASSERT_OK(Do(TurtleCmdForward, 200));
  EXPECT_EQ(t.Position, glm::dvec3(-140, -96, 0));
  const Vector& drawn = t.vb.Vectors[0];
  EXPECT_NEAR(drawn.X2, 96, 1e-3);
  EXPECT_NEAR(drawn.Y2, 96, 1e-3);
}

// Starts facing +y with right along +x and up along -z. Each turn leaves one axis fixed and swaps
// the other two: after a right turn of 90 the view is the old right, and right points along -y.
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
    ASSERT_OK(Do(k.type, k.amount));
    for (int i = 0; i < 3; i++) {
      EXPECT_NEAR(t.ViewDir[i], k.view[i], 1e-12);
      EXPECT_NEAR(t.UpDir[i], k.up[i], 1e-12);
      EXPECT_NEAR(t.RightDir[i], k.right[i], 1e-12);
    }
  }
  t.ClearScreen();
  // Angles are kept from 0 up to but not including 360: 400 becomes 40, a left turn of 30 gives
  // 330, and two full rolls give 0.
  ASSERT_OK(Do(TurtleCmdRight, 400));
  EXPECT_DOUBLE_EQ(t.Heading, 40);
  t.ClearScreen();
  ASSERT_OK(Do(TurtleCmdLeft, 30));
  EXPECT_DOUBLE_EQ(t.Heading, 330);
  ASSERT_OK(Do(TurtleCmdDown, 30));
  ASSERT_OK(Do(TurtleCmdRollRight, 720));
  EXPECT_DOUBLE_EQ(t.Pitch, 330);
  EXPECT_DOUBLE_EQ(t.Roll, 0);
}

TEST_F(TurtleTest, HugeAnglesReduceAtOnceAndNonFiniteOnesAreRefused) {
  // The result must equal a single fmod. Taking off 360 at a time would never end here, because at
  // this size the subtraction changes nothing.
  ASSERT_OK(Do(TurtleCmdRight, 3.0e38f));
  EXPECT_GE(t.Heading, 0);
  EXPECT_LT(t.Heading, 360);
  EXPECT_DOUBLE_EQ(t.Heading, std::fmod(static_cast<double>(3.0e38f), 360));

  // Adding 360 to so small a negative number rounds to exactly 360, which is outside the range, so
  // Clamp has to yield 0.
  t.Heading = -1e-300;
  t.Clamp();
  EXPECT_EQ(t.Heading, 0);

  const size_t before = t.Track.size();
  ASSERT_OK(Do(TurtleCmdForward, 5));
  const VectorList shown = layer.Block();
  EXPECT_EQ(Do(TurtleCmdLeft, std::numeric_limits<float>::infinity()).Text(), "TURTLE ANGLE NOT A NUMBER");
  EXPECT_EQ(Do(TurtleCmdUp, std::numeric_limits<float>::quiet_NaN()).Text(), "TURTLE ANGLE NOT A NUMBER");
  // Only the Forward was kept; both refused turns left the track, and the block still has as many
  // vectors as before.
  EXPECT_EQ(t.Track.size(), before + 1);
  EXPECT_EQ(layer.Block().size(), shown.size());
  EXPECT_OK(t.RotateRoll(1e300));
  EXPECT_LT(t.Roll, 360);
}

TEST_F(TurtleTest, PenAndVisibility) {
  t.SetPenUp();
  t.Forward(10);
  // With the pen up, going home draws nothing either.
  t.DoHome();
  ASSERT_OK(t.Render());
  ExpectBlock(layer, Picture(0, 0));

  t.ClearScreen();
  t.SetHide();
  t.SetPenColor(3);
  t.Forward(10);
  // Going home with the pen down draws a line back to the origin, still in colour 3, before the
  // colour is reset.
  t.DoHome();
  ASSERT_OK(t.Render());
  // Home puts the pen colour back and shows the turtle again.
  ExpectBlock(layer, With({Line(0, 0, 0, 0, 10, 0, 3), Line(0, 10, 0, 0, 0, 0, 3)}, Picture(0, 0)));

  t.ClearScreen();
  t.Forward(10);
  t.SetHide();
  ASSERT_OK(t.Render());
  ExpectBlock(layer, {Line(0, 0, 0, 0, 10, 0, 23)});
  t.SetShow();
  ASSERT_OK(t.Render());
  // One drawn line and the six lines of the picture.
  EXPECT_EQ(layer.Block().size(), 7u);
}

// The clear command removes the lines drawn before it but leaves the turtle at (0, 10), where the
// next line starts. Codes with no meaning to the turtle are skipped without an error.
TEST_F(TurtleTest, ClearAndUnknownCommands) {
  t.Forward(10);
  t.AddCommand(TurtleCmdClear, 0, 0);
  t.AddCommand(13, 99, 99);
  t.AddCommand(16, 99, 99);
  t.AddCommand(-4, 99, 99);
  t.Backward(5);
  ASSERT_OK(t.Render());
  ExpectBlock(layer, With({Line(0, 10, 0, 0, 5, 0, 23)}, Picture(0, 5)));

  t.Reset();
  EXPECT_EQ(t.Position, glm::dvec3(0, 0, 0));
  // Reset moves the turtle home but keeps the track: the starting pen colour command and the six
  // added above, skipped codes included.
  EXPECT_EQ(t.Track.size(), 7u);
}

TEST_F(TurtleTest, TooManyVectors) {
  for (size_t i = 0; i < Turtle::kMaxLines; i++) t.Forward(0.5f);
  // Two moves more than fit; both must leave the track, not just the first that failed.
  t.Forward(1);
  t.Forward(1);
  EXPECT_EQ(t.Render().Text(), "Too many vectors");
  // The buffer's own pen-colour command, then every move that fitted.
  EXPECT_EQ(t.Track.size(), Turtle::kMaxLines + 1);
  // The failed render leaves the block as it was, with a count of 6 for the picture alone. The
  // next render, without the surplus moves, goes through.
  EXPECT_EQ(layer.Word(0), 6u);
  ASSERT_OK(t.Render());
  EXPECT_EQ(layer.Word(0), 8191u);
}

TEST_F(TurtleTest, ARefusedMoveLeavesTheTurtleWhereItWas) {
  t.SetBoundsMode(TurtleBoundsMode::Fence);
  ASSERT_OK(Do(TurtleCmdForward, 50));
  EXPECT_EQ(Do(TurtleCmdForward, 100).Text(), "TURTLE OUT OF BOUNDS");
  // The position is that after the last accepted move, not the start of the track or the refused
  // end point.
  EXPECT_EQ(t.Position, glm::dvec3(0, 50, 0));
}

TEST_F(TurtleTest, TheTrackHasACap) {
  // Fills the track directly to one below the cap, so the next command fits and the one after does
  // not. ClearScreen makes room again.
  t.Track.resize(Turtle::kMaxCommands - 1, {TurtleCmdRight, 1, 0});
  EXPECT_OK(t.Right(1));
  EXPECT_EQ(t.Right(1).Text(), "TOO MANY TURTLE COMMANDS");
  EXPECT_EQ(t.AddCommand(TurtleCmdForward, 1, 0).Text(), "TOO MANY TURTLE COMMANDS");
  EXPECT_EQ(t.Track.size(), Turtle::kMaxCommands);
  t.ClearScreen();
  EXPECT_OK(t.Forward(1));
}

// Whatever happens between renders, a render that resumes from the last one must leave the turtle, the list and the
// block as a replay of the whole track does: the second layer replays everything every time.
TEST(TurtleIncrementalTest, RendersMatchWholeReplays) {
  // Besides ordinary commands, the steps change the mode or position directly and overwrite words
  // in the layer's memory, which a resumed render could miss if it relied on what it wrote last.
  enum Op { Commands, Bounds, Clear, SetPos, Cubes, PokeCount, PokeLast, RendererRead, Many, Render };
  struct RenderStep {
    Op op;
    std::vector<TurtleCommand> commands{};
    TurtleBoundsMode mode = TurtleBoundsMode::Window;
    int count = 0;
    // Empty means that the step must succeed.
    std::string err{};
  };
  const RenderStep steps[] = {
      {.op = Commands, .commands = {{TurtleCmdForward, 10, 0}}},
      {.op = Commands, .commands = {{TurtleCmdRight, 90, 0}}},
      {.op = Commands, .commands = {{TurtleCmdForward, 20, 0}}},
      {.op = Commands, .commands = {{TurtleCmdPenUp, 0, 0}, {TurtleCmdForward, 5, 0}, {TurtleCmdPenDown, 0, 0}}},
      {.op = Commands, .commands = {{TurtleCmdSetPenColor, 0, 3}, {TurtleCmdBackward, 5, 0}}},
      {.op = Commands, .commands = {{TurtleCmdHide, 0, 0}, {TurtleCmdForward, 5, 0}}},
      {.op = Commands, .commands = {{TurtleCmdShow, 0, 0}}},
      {.op = RendererRead},
      {.op = Commands, .commands = {{TurtleCmdUp, 30, 0}, {TurtleCmdRollLeft, 20, 0}, {TurtleCmdForward, 10, 0}}},
      {.op = Bounds, .mode = TurtleBoundsMode::Fence},
      {.op = Commands, .commands = {{TurtleCmdForward, 500, 0}}, .err = "TURTLE OUT OF BOUNDS"},
      {.op = Commands, .commands = {{TurtleCmdLeft, 45, 0}, {TurtleCmdForward, 10, 0}}},
      {.op = Bounds, .mode = TurtleBoundsMode::Wrap},
      {.op = Commands, .commands = {{TurtleCmdForward, 300, 0}}},
      {.op = Bounds, .mode = TurtleBoundsMode::Window},
      {.op = Commands, .commands = {{TurtleCmdForward, 300, 0}, {TurtleCmdForward, 1, 0}}},
      {.op = Bounds, .mode = TurtleBoundsMode::Fence},  // cuts at the first move now out of bounds
      {.op = SetPos},
      {.op = Commands, .commands = {{TurtleCmdForward, 0, 0}}},
      {.op = Commands, .commands = {{TurtleCmdHome, 0, 0}, {TurtleCmdRight, 10, 0}, {TurtleCmdForward, 7, 0}}},
      {.op = Commands, .commands = {{TurtleCmdClear, 0, 0}, {TurtleCmdForward, 3, 0}}},
      {.op = Cubes},
      {.op = Commands, .commands = {{TurtleCmdForward, 1, 0}}},
      {.op = PokeCount},
      {.op = Commands, .commands = {{TurtleCmdForward, 1, 0}}},
      {.op = PokeLast},
      {.op = Commands, .commands = {{TurtleCmdForward, 1, 0}}},
      {.op = Commands,
       .commands = {{TurtleCmdRight, std::numeric_limits<float>::infinity(), 0}},
       .err = "TURTLE ANGLE NOT A NUMBER"},
      {.op = Render},
      {.op = Many, .count = 50},
      {.op = Clear},
      {.op = Commands, .commands = {{TurtleCmdForward, 5, 0}}},
      {.op = Many, .count = 8200, .err = "Too many vectors"},
      {.op = Commands, .commands = {{TurtleCmdRight, 1, 0}}},
      {.op = Commands, .commands = {{TurtleCmdHide, 0, 0}}},
      {.op = Clear},
      {.op = Commands, .commands = {{TurtleCmdForward, 5, 0}}},
  };
  testing::VectorLayer resumed, whole;
  Turtle& a = *resumed.vb->Turtle;
  Turtle& b = *whole.vb->Turtle;
  ConsoleCapture out;
  int n = 0;
  for (const RenderStep& step : steps) {
    SCOPED_TRACE(::testing::Message() << "step " << n++);
    std::string errs[2];
    int k = 0;
    // Runs the step on the resuming layer first, then on the replaying one; errs keeps their
    // messages in that order.
    for (testing::VectorLayer* l : {&resumed, &whole}) {
      Turtle& t = *l->vb->Turtle;
      Error err;
      switch (step.op) {
        case Commands:
          // Even the infinite angle is accepted into the track; it is Render that reports it.
          for (const TurtleCommand& c : step.commands) ASSERT_OK(t.AddCommand(c.Type, c.FValue, c.IValue));
          break;
        case Bounds:
          // Comes before the mode change, so that this layer does not carry kept render state into
          // it.
          if (&t == &b) t.Invalidate();
          t.SetBoundsMode(step.mode);
          break;
        case Clear:
          t.ClearScreen();
          break;
        case SetPos:
          t.Position = {50, 60, 70};
          break;
        case Cubes:
          l->vb->CubeMap->Plot(1, 2, 3, 4);
          break;
        case PokeCount:
          // Overwrites the vector count in word 0 behind the turtle's back.
          l->region->Data.Write(0, 2);
          break;
        // Vectors start after two leading words and take eight words each. The picture is the last
        // six, so size - 7 is the line before it: with 10 vectors that is index 3, and the word
        // written is 2 + 24 + 2 = 28. This needs a visible turtle and at least one drawn line.
        case PokeLast:
          // The last line before the turtle's picture.
          l->region->Data.Write(2 + 8 * static_cast<int64_t>(l->Block().size() - 7) + 2, 0);
          break;
        case RendererRead:
          l->region->Data.Write(1, 0);
          break;
        case Many:
          for (int i = 0; i < step.count; i++) {
            // Half-unit steps with turns of 7 degrees go round a circle about 8 across. The turtle
            // thus stays inside the fence in force by then, and 8200 steps can fail only by their
            // number.
            t.Forward(0.5f);
            t.Right(7);
          }
          break;
        case Render:
          break;
      }
      // These two steps are compared without a render here, so a position set by hand is met by
      // the render of the next step.
      if (step.op != Bounds && step.op != SetPos) {
        if (&t == &b) t.Invalidate();
        errs[k] = t.Render().Text();
      }
      k++;
    }
    EXPECT_EQ(errs[0], step.err);
    EXPECT_EQ(errs[1], step.err);
    ASSERT_EQ(a.Track.size(), b.Track.size());
    for (size_t i = 0; i < a.Track.size(); i++) {
      EXPECT_EQ(a.Track[i].Type, b.Track[i].Type);
      EXPECT_EQ(a.Track[i].FValue, b.Track[i].FValue);
      EXPECT_EQ(a.Track[i].IValue, b.Track[i].IValue);
    }
    // Compared without tolerance: resuming has to go through the same arithmetic as a replay, or
    // rounding would slowly pull the two apart.
    EXPECT_EQ(a.Position, b.Position);
    EXPECT_EQ(a.ViewDir, b.ViewDir);
    EXPECT_EQ(a.UpDir, b.UpDir);
    EXPECT_EQ(a.RightDir, b.RightDir);
    EXPECT_EQ(std::tie(a.Heading, a.Pitch, a.Roll, a.PenUp, a.Hide, a.PenColor),
              std::tie(b.Heading, b.Pitch, b.Roll, b.PenUp, b.Hide, b.PenColor));
    ASSERT_EQ(resumed.vb->Vectors.size(), whole.vb->Vectors.size());
    for (size_t i = 0; i < resumed.vb->Vectors.size(); i++)
      ASSERT_TRUE(testing::SameVector(resumed.vb->Vectors[i], whole.vb->Vectors[i])) << "vector " << i;
    // Compares the raw words as well, which catches a wrong count or stale words that the vector
    // lists do not show.
    for (int w = 0; w < testing::kVectorWords; w++) ASSERT_EQ(resumed.Word(w), whole.Word(w)) << "word " << w;
  }
}

}  // namespace
}  // namespace kestrodyn::types
