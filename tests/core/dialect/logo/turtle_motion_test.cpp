// The turtle's motion and pen commands: what each records, the graphics switch, bounds, refused values and placing.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/dialect/logo/values.h"
#include "core/memory/cells.h"
#include "turtle_fixture.h"

namespace kestrodyn::logo::testing {
namespace {

using types::TurtleCommand;

// Floats are compared exactly, with no tolerance, so an expected value must be the same 32-bit
// float the track holds: rt 0.1 is matched with 0.1f, not with the double 0.1.
bool SameCommand(const TurtleCommand& a, const TurtleCommand& b) {
  return a.Type == b.Type && a.FValue == b.FValue && a.IValue == b.IValue;
}

// Used for failure messages. std::to_string prints six decimals, so two angles that SameCommand
// tells apart can still look alike here.
std::string Describe(const TurtleCommand& c) {
  return "{" + std::to_string(c.Type) + "," + std::to_string(c.FValue) + "," + std::to_string(c.IValue) + "}";
}

using LogoTurtleMotionTest = LogoTurtleTest;

TEST_F(LogoTurtleMotionTest, TheFirstMoveSwitchesToTheSplitScreen) {
  // BELOW goes on row 23, inside the strip that the split screen keeps for text, and the cursor is
  // parked elsewhere. Both the clearing and the cursor's move can then be seen.
  apple2helpers::Gotoxy(*ent, 0, RowCell(23));
  apple2helpers::PutStr(*ent, "BELOW");
  apple2helpers::Gotoxy(*ent, 20, RowCell(5));
  ASSERT_FALSE(VectorLayerOn());

  Type("fd 10");
  EXPECT_EQ(Text().CX, 0);
  EXPECT_EQ(Text().CY, RowCell(21));
  EXPECT_TRUE(VectorLayerOn());
  EXPECT_TRUE(TextLayer()->GetActive());
  const types::LayerRect b = TextLayer()->GetBoundsRect();
  // With two cells to a text row, row 21 starts at cell (21 - 1) * 2 = 40, the top of the strip.
  EXPECT_EQ(std::vector<int>({b.X0, b.Y0, b.X1, b.Y1}), std::vector<int>({0, 40, 79, 47}));
  for (const std::string& row : Screen()) EXPECT_EQ(row.find("BELOW"), std::string::npos);
  EXPECT_TRUE(SameCommand(Last(), {4, 10, 0})) << Describe(Last());
  // The line, then the turtle's picture where it now stands.
  const types::VectorList drawn = Vectors();
  // One line for the move and six vectors for the turtle's picture. It is an ASSERT because
  // drawn[0] is read next.
  ASSERT_EQ(drawn.size(), 7u);
  EXPECT_EQ(std::vector<float>({drawn[0].X1, drawn[0].Y1, drawn[0].X2, drawn[0].Y2}),
            std::vector<float>({0, 0, 0, 10}));
  // 23 is the pen colour of a turtle that has had no setpc.
  EXPECT_EQ(drawn[0].RGBA, 23u);

  // Once on, the screen is left alone.
  apple2helpers::Gotoxy(*ent, 0, RowCell(23));
  apple2helpers::PutStr(*ent, "KEPT");
  Type("fd 10");
  // The vector layer is already on, so the second move must neither clear the strip nor bring the
  // cursor back to row 21.
  EXPECT_EQ(Text().CY, RowCell(23));
  EXPECT_EQ(Screen().back(), "KEPT");
  // Word 0 is the vector count: two lines and the six vectors of the picture. The picture is
  // replaced on each render, not added again.
  EXPECT_EQ(VectorWord(0), 8u);
}

TEST_F(LogoTurtleMotionTest, WhatEachCommandRecords) {
  struct RecordCase {
    const char* line;
    TurtleCommand want;
  };
  // Each want is Type, FValue, IValue. Distances and angles travel in FValue, the pen colour in
  // IValue. The colour is rounded down, not towards zero: 3.7 gives 3, but -0.5 gives -1.
  // 4294967299 is 2^32 + 3, so 3 is left after narrowing.
  const RecordCase cases[] = {
      {.line = "bk 10", .want = {5, 10, 0}},  // the sign kept: the replay goes back
      {.line = "back 2 * 3", .want = {5, 6, 0}},
      {.line = "forward -4", .want = {4, -4, 0}},
      {.line = "lt 90", .want = {8, 90, 0}},
      {.line = "left 1", .want = {8, 1, 0}},
      {.line = "rt 0.1", .want = {9, 0.1f, 0}},
      {.line = "right 1", .want = {9, 1, 0}},
      {.line = "up 30", .want = {6, 30, 0}},
      {.line = "dn 30", .want = {7, 30, 0}},
      {.line = "down 5", .want = {7, 5, 0}},
      {.line = "rl 20", .want = {10, 20, 0}},
      {.line = "rr 20", .want = {11, 20, 0}},
      {.line = "pu 99", .want = {2, 0, 0}},  // what follows is not read
      {.line = "penup", .want = {2, 0, 0}},
      {.line = "pd", .want = {3, 0, 0}},
      {.line = "pendown", .want = {3, 0, 0}},
      {.line = "ht", .want = {15, 0, 0}},
      {.line = "hideturtle", .want = {15, 0, 0}},
      {.line = "st", .want = {14, 0, 0}},
      {.line = "showturtle", .want = {14, 0, 0}},
      {.line = "home", .want = {1, 0, 0}},
      {.line = "setpc 5", .want = {12, 0, 5}},
      {.line = "setpc 3.7", .want = {12, 0, 3}},
      {.line = "setpc -0.5", .want = {12, 0, -1}},
      {.line = "setpc 4294967299", .want = {12, 0, 3}},  // narrowed to 32 bits
  };
  for (const RecordCase& c : cases) {
    // The cases share one turtle and its track keeps growing, so the size is taken anew for each
    // line. Even home adds a command and does not empty the track.
    const size_t before = Turtle().Track.size();
    EXPECT_EQ(Errors(c.line), std::vector<std::string>()) << c.line;
    EXPECT_EQ(Turtle().Track.size(), before + 1) << c.line;
    EXPECT_TRUE(SameCommand(Last(), c.want)) << c.line << ": " << Describe(Last());
  }
}

TEST_F(LogoTurtleMotionTest, ThePenColourLeavesTheTextScreen) {
  // setpc records its command without switching to graphics, while pu, which draws nothing either,
  // does switch.
  Type("setpc 9");
  EXPECT_TRUE(SameCommand(Last(), {12, 0, 9}));
  EXPECT_FALSE(VectorLayerOn());
  EXPECT_EQ(Reported("pencolor"), "9");
  Type("pu");
  EXPECT_TRUE(VectorLayerOn());
}

TEST_F(LogoTurtleMotionTest, RefusedInputsLeaveTheTrack) {
  struct RefusalCase {
    const char* line;
    std::string err;
  };
  const RefusalCase cases[] = {
      {.line = "fd", .err = "I NEED A VALUE"},
      {.line = "rt", .err = "I NEED A VALUE"},
      {.line = "setpc", .err = "I NEED A VALUE"},
      {.line = "seth", .err = "I NEED A VALUE"},
      {.line = "setpos", .err = "I NEED A VALUE"},
      {.line = "fd :nosuch", .err = "NO SUCH VARIABLE :NOSUCH"},
      {.line = "setpc :nosuch", .err = "NO SUCH VARIABLE :NOSUCH"},
      {.line = "setroll :nosuch", .err = "NO SUCH VARIABLE :NOSUCH"},
      // Past a 32-bit float: an infinity would poison the position and the vector words. The reader reads no
      // literal past a float as a number, so these values come from arithmetic or a name.
      {.line = "fd 1e38 * 10", .err = "TURTLE OUT OF BOUNDS"},
      {.line = "bk -1e38 * 10", .err = "TURTLE OUT OF BOUNDS"},
      {.line = "fd :huge", .err = "TURTLE OUT OF BOUNDS"},
      {.line = "rt 1e38 * 10", .err = "TURTLE ANGLE NOT A NUMBER"},
      {.line = "rt :huge", .err = "TURTLE ANGLE NOT A NUMBER"},
      {.line = "lt 1e38 * 10", .err = "TURTLE ANGLE NOT A NUMBER"},
      {.line = "up 1e38 * 10", .err = "TURTLE ANGLE NOT A NUMBER"},
      {.line = "dn -1e38 * 10", .err = "TURTLE ANGLE NOT A NUMBER"},
      {.line = "rl 1e38 * 10", .err = "TURTLE ANGLE NOT A NUMBER"},
      {.line = "rr 1e38 * 10", .err = "TURTLE ANGLE NOT A NUMBER"},
      {.line = "seth 1e38 * 10", .err = "TURTLE ANGLE NOT A NUMBER"},
      {.line = "setp -1e38 * 10", .err = "TURTLE ANGLE NOT A NUMBER"},
      {.line = "setpos [10]", .err = "I NEED A LIST OF 2"},
      {.line = "setpos 10", .err = "I NEED A LIST OF 2"},
      {.line = "setpos3 [10 20]", .err = "I NEED A LIST OF 3"},
  };
  // 1e39 is finite as a double but past the largest 32-bit float, about 3.4e38. 1e38 * 10 reaches
  // the same value by arithmetic.
  ent->SetData(":huge", types::NewToken(types::TokenType::NUMBER, "1e39"));
  // A move first, so that the track, the position and the vector block all hold something a
  // refused line could disturb.
  Type("fd 10");
  const std::vector<TurtleCommand> track = Turtle().Track;
  const std::vector<uint64_t> drawn = VectorWords();
  for (const RefusalCase& c : cases) {
    EXPECT_EQ(Errors(c.line), std::vector<std::string>({c.err})) << c.line;
    EXPECT_EQ(Turtle().Track.size(), track.size()) << c.line;
    EXPECT_EQ(Turtle().Position, glm::dvec3(0, 10, 0)) << c.line;
  }
  // The words include the change flag as well as the vectors, so this also shows that no refused
  // line touched the block.
  EXPECT_EQ(VectorWords(), drawn);
}

TEST_F(LogoTurtleMotionTest, NoInfinityReachesThePosition) {
  // A word past a double reads as 0.
  EXPECT_EQ(Errors("setpos [1e400 0]"), std::vector<std::string>());
  EXPECT_EQ(Reported("pos"), "[0 0]");
  // A list made at run time may hold an infinity, as a statement run from a list value does.
  const double inf = std::numeric_limits<double>::infinity();
  // The list is [1 -inf inf]. setpos uses the first two items and meets the infinity in Y; setpos3
  // uses all three. The finite 1 comes first, so a position written item by item would show up as
  // X = 1 in the check below.
  for (const char* word : {"setpos", "setpos3"}) {
    TokenList statement;
    statement.Push(types::NewToken(TokenType::KEYWORD, word));
    statement.Push(NewList({types::NewNumberToken(TokenType::NUMBER, "1", 1), NumberWord(-inf), NumberWord(inf)}));
    // The statement is run as tokens, past the reader, which could not produce these numbers from
    // typed text.
    EXPECT_EQ(dialect
                  ->ExecuteDirectCommand(statement, *ent, std::make_shared<types::Algorithm>(),
                                         std::make_shared<types::CodeRef>())
                  .Text(),
              "TURTLE OUT OF BOUNDS")
        << word;
    EXPECT_EQ(Turtle().Position, glm::dvec3(0, 0, 0)) << word;
  }
  // setpos does not render, so a move of no length is needed to have the vectors written before
  // they are checked.
  Type("fd 0");
  for (const types::Vector& v : Vectors())
    for (float f : {v.X1, v.Y1, v.Z1, v.X2, v.Y2, v.Z2}) EXPECT_TRUE(std::isfinite(f));
}

TEST_F(LogoTurtleMotionTest, AFullTrackRefusesMore) {
  // The track is filled directly to its limit with one-degree right turns; typing that many
  // commands is not needed to reach the boundary.
  Turtle().Track.resize(types::Turtle::kMaxCommands, {types::TurtleCmdRight, 1, 0});
  EXPECT_EQ(Errors("rt 1"), std::vector<std::string>({"TOO MANY TURTLE COMMANDS"}));
  // The limit counts commands of every kind, so a pen command is refused like a turn.
  EXPECT_EQ(Errors("pu"), std::vector<std::string>({"TOO MANY TURTLE COMMANDS"}));
  EXPECT_EQ(Turtle().Track.size(), types::Turtle::kMaxCommands);
  // cs empties the track, which makes room for the fd on the same line.
  EXPECT_EQ(Errors("cs fd 1"), std::vector<std::string>());
}

TEST_F(LogoTurtleMotionTest, TheFenceRefusesAMoveAndTheTrackStays) {
  Type("fence");
  const size_t before = Turtle().Track.size();
  // Drops what was printed so far, so that the next read holds only the output of the refused
  // move.
  out.Output();
  EXPECT_EQ(Errors("bk 100"), std::vector<std::string>({"TURTLE OUT OF BOUNDS"}));
  EXPECT_EQ(out.Output(), "") << "the error is on the screen; the terminal has it with -verbose only";
  EXPECT_NE(std::find(Screen().begin(), Screen().end(), "TURTLE OUT OF BOUNDS"), Screen().end());
  // The refused move must not stay in the track, or each later replay would meet it again.
  EXPECT_EQ(Turtle().Track.size(), before);
  EXPECT_EQ(Reported("ypos"), "0");

  // Turns never fail a render.
  EXPECT_EQ(Errors("lt 90 fd 140 rt 45"), std::vector<std::string>());
  EXPECT_EQ(Reported("xpos"), "-140");
}

TEST_F(LogoTurtleMotionTest, TheFenceCutsAtTheFirstMoveNowOut) {
  // The moves reach y = 50, then y = 150, which is legal until the fence goes up.
  Type("fd 50 fd 100 rt 90 fd 10");
  const std::vector<TurtleCommand> track = Turtle().Track;
  out.Output();
  EXPECT_EQ(Errors("fence"), std::vector<std::string>());
  EXPECT_EQ(out.Output(), "");
  // The cut takes the first move that is out and everything after it: fd 100, rt 90 and fd 10. The
  // turn goes too, though it could not leave the fence by itself. Only fd 50 is left.
  ASSERT_EQ(Turtle().Track.size(), track.size() - 3);
  EXPECT_TRUE(SameCommand(Last(), {4, 50, 0}));
  EXPECT_EQ(Reported("pos"), "[0 50]");
  EXPECT_EQ(Turtle().BoundsMode, types::TurtleBoundsMode::Fence);

  // 50 + 100 = 150 passes the top edge and comes in again from below, at -96.
  Type("wrap fd 100");
  EXPECT_EQ(Reported("ypos"), "-96");
  // The track replays under the new rule: the move that wrapped now goes straight on.
  Type("window fd 200");
  // 50 + 100 + 200 = 350, counted from the whole track and not from the wrapped position -96.
  EXPECT_EQ(Reported("ypos"), "350");
}

TEST_F(LogoTurtleMotionTest, SetposStandsUntilTheNextRender) {
  // setpos takes the first two items and leaves Z at 0. It sets the position without recording a
  // command, so the next render, which replays the track from the origin, loses it: fd 0 below
  // reports [0 0 0].
  Type("setpos [10 20 30]");
  EXPECT_EQ(Reported("pos3"), "[10 20 0]");
  Type("setpos3 [10 20 30]");
  EXPECT_EQ(Reported("pos3"), "[10 20 30]");
  EXPECT_FALSE(VectorLayerOn());
  Type("fd 0");
  EXPECT_EQ(Reported("pos3"), "[0 0 0]");

  // The same statement twice, its list read and not changed.
  auto line = Read("setpos [-5 7]");
  // The same tokens are run again, as a loop or a procedure would do, so the command must not
  // consume its list.
  for (int i = 0; i < 2; i++) {
    ASSERT_FALSE(dialect->ExecuteDirectCommand(*line, *ent, std::make_shared<types::Algorithm>(),
                                               std::make_shared<types::CodeRef>()));
    EXPECT_EQ(Reported("pos"), "[-5 7]");
  }
  EXPECT_EQ(LogoText(*line), "SETPOS [-5 7]");
}

TEST_F(LogoTurtleMotionTest, AbsoluteAnglesRecordTheTurnToThem) {
  // An absolute angle is recorded as the relative turn that leads to it, here a right turn of 0.
  Type("setheading 0");
  EXPECT_TRUE(SameCommand(Last(), {9, 0, 0}));
  // No graphics switch for an absolute angle.
  EXPECT_FALSE(VectorLayerOn());
  Type("rt 30 seth 10");
  // The heading was 30 and 10 is wanted, so the right turn recorded is 10 - 30 = -20.
  EXPECT_TRUE(SameCommand(Last(), {9, -20, 0})) << Describe(Last());
  EXPECT_EQ(Reported("heading"), "10");
  // Forces a replay: the heading must come out of the recorded turns, not just out of a value set
  // by seth.
  Type("fd 0");
  EXPECT_EQ(Reported("heading"), "10");
  Type("setheading 350");
  EXPECT_EQ(Reported("heading"), "350");

  Type("setpitch 45");
  EXPECT_TRUE(SameCommand(Last(), {6, 45, 0}));
  Type("setp 40");
  EXPECT_EQ(Reported("pitch"), "40");
  Type("setroll 30 setr 20");
  // From roll 30 to 20 is -10, recorded as a left roll, the direction in which roll grows.
  EXPECT_TRUE(SameCommand(Last(), {10, -10, 0}));
  EXPECT_EQ(Reported("roll"), "20");
}

TEST_F(LogoTurtleMotionTest, HomePostsACameraReset) {
  const int64_t mailbox =
      memory::MemoryMap::MEMBASE(static_cast<int>(ent->GetMemIndex())) + memory::cell::CameraMailbox;
  // A value other than the expected one is put in first, so a mailbox that nobody wrote cannot
  // pass.
  mm->WriteGlobal(mailbox, 7);
  Type("fd 10 rt 90 home");
  EXPECT_TRUE(SameCommand(Last(), {1, 0, 0}));
  EXPECT_EQ(mm->ReadGlobal(mailbox), 11u);
  EXPECT_EQ(Reported("pos"), "[0 0]");
  EXPECT_EQ(Reported("heading"), "0");
  // The way home is drawn.
  const types::VectorList drawn = Vectors();
  // The fd line, the line home and the six vectors of the turtle's picture; the turn adds none.
  ASSERT_EQ(drawn.size(), 8u);
  EXPECT_EQ(std::vector<float>({drawn[1].X1, drawn[1].Y1, drawn[1].X2, drawn[1].Y2}),
            std::vector<float>({0, 10, 0, 0}));
}

}  // namespace
}  // namespace kestrodyn::logo::testing
