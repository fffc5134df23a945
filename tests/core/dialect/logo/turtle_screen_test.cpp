// The turtle's screen modes, background and cursor commands, and the turtle reporters.
#include <string>
#include <tuple>
#include <vector>

#include "core/dialect/logo/values.h"
#include "core/settings/settings.h"
#include "support/assert_ok.h"
#include "turtle_fixture.h"

namespace kestrodyn::logo::testing {
namespace {

// Left, top, right, bottom, as a vector that EXPECT_EQ can compare and print in one go.
std::vector<int> Bounds(const types::LayerRect& b) { return {b.X0, b.Y0, b.X1, b.Y1}; }

using LogoTurtleScreenTest = LogoTurtleTest;

TEST_F(LogoTurtleScreenTest, SplitFullAndTextScreens) {
  // Leaves text in the split's strip and the cursor outside it, so that each screen command has
  // something to clear and a cursor to move.
  const auto below = [&] {
    apple2helpers::Gotoxy(*ent, 0, RowCell(23));
    apple2helpers::PutStr(*ent, "BELOW");
    apple2helpers::Gotoxy(*ent, 10, RowCell(3));
  };
  const auto cleared = [&] {
    for (const std::string& row : Screen())
      if (row.find("BELOW") != std::string::npos) return false;
    return true;
  };
  below();
  Type("splitscreen");
  EXPECT_TRUE(cleared());
  EXPECT_EQ(std::make_pair(Text().CX, Text().CY), std::make_pair(0, RowCell(21)));
  EXPECT_TRUE(VectorLayerOn());
  EXPECT_TRUE(TextLayer()->GetActive());
  EXPECT_EQ(Bounds(TextLayer()->GetBoundsRect()), std::vector<int>({0, 40, 79, 47}));

  // Always, whatever the layers show.
  below();
  // Unlike the switch made by a first move, the explicit commands clear the strip and place the
  // cursor even when graphics are already on.
  Type("fs");
  EXPECT_TRUE(cleared());
  EXPECT_EQ(Text().CY, RowCell(21));
  EXPECT_FALSE(TextLayer()->GetActive());
  // The text grid ends at 79 and 47, so this rectangle lies just outside it and covers no cell.
  EXPECT_EQ(Bounds(TextLayer()->GetBoundsRect()), std::vector<int>({80, 48, 80, 48}));
  Type("ss");
  EXPECT_TRUE(TextLayer()->GetActive());
  Type("fullscreen");
  EXPECT_FALSE(TextLayer()->GetActive());

  Type("fd 10");
  // Kept to compare with the block after the text screen has been shown and left again.
  const std::vector<uint64_t> drawing = VectorWords();
  // Column 6 and inverse text give textscreen something to reset; with the cursor already at the
  // left edge the carriage return would not show.
  apple2helpers::Gotoxy(*ent, 6, RowCell(22));
  apple2helpers::Attribute(*ent, types::AttrInverse);
  ent->SetMemory(0xC050, 0);  // the graphics soft switch
  // Bit 7 of 0xC01A is set in text mode. It must be clear here, or the check after textscreen
  // would prove nothing.
  ASSERT_EQ(ent->GetMemory(0xC01A) & 0x80, 0u);
  Type("textscreen");
  EXPECT_EQ(ent->GetMemory(0xC01A) & 0x80, 0x80u);
  EXPECT_FALSE(VectorLayerOn());
  EXPECT_TRUE(TextLayer()->GetActive());
  EXPECT_EQ(Bounds(TextLayer()->GetBoundsRect()), std::vector<int>({0, 0, 79, 47}));
  EXPECT_EQ(std::vector<int>({Text().SX, Text().SY, Text().EX, Text().EY}), std::vector<int>({0, 0, 79, 47}));
  // The carriage return takes the cursor to the left edge; the row stays.
  EXPECT_EQ(std::make_pair(Text().CX, Text().CY), std::make_pair(0, RowCell(22)));
  EXPECT_EQ(Text().Attribute, types::AttrNormal);
  // textscreen records nothing: the last command is still the fd.
  EXPECT_EQ(Turtle().Track.back().Type, types::TurtleCmdForward);
  Type("ts");
  EXPECT_FALSE(VectorLayerOn());

  // The drawing comes back with the next command that switches.
  Type("pd");
  EXPECT_TRUE(VectorLayerOn());
  EXPECT_TRUE(TextLayer()->GetActive());
  // pd adds a command to the track but no vector, so the replay gives the same words as before.
  EXPECT_EQ(VectorWords(), drawing);
}

// A halt sends other languages back to the full text screen; a Logo drawing keeps its split screen.
TEST_F(LogoTurtleScreenTest, AHaltLeavesTheSplitScreen) {
  Type("fd 10");
  // The state is set by hand, so that Halt finds the slot running with a drawing on the screen.
  ent->SetState(EntityState::RUNNING);
  (void)ent->Halt();
  EXPECT_EQ(ent->GetState(), EntityState::STOPPED);
  EXPECT_TRUE(VectorLayerOn());
  EXPECT_EQ(Bounds(TextLayer()->GetBoundsRect()), std::vector<int>({0, 40, 79, 47}));
}

TEST_F(LogoTurtleScreenTest, ClearscreenLeavesTheTurtleAlone) {
  // Moves the pen colour, heading, position and pitch all off their starting values, so that each
  // check below can fail.
  Type("setpc 4 rt 45 fd 30 up 10");
  Type("clearscreen");
  EXPECT_TRUE(Turtle().Track.empty());
  // No lines are left, only the six vectors of the turtle's own picture.
  EXPECT_EQ(Vectors().size(), 6u);
  EXPECT_EQ(Reported("heading"), "0");
  EXPECT_EQ(Reported("pitch"), "0");
  EXPECT_EQ(Reported("pos3"), "[0 0 0]");
  EXPECT_EQ(Reported("pencolor"), "23");
  EXPECT_TRUE(VectorLayerOn());
  // clearscreen leaves the layer as it finds it: on above, off here after ts.
  Type("ts cs");
  EXPECT_FALSE(VectorLayerOn());
}

TEST_F(LogoTurtleScreenTest, Reporters) {
  struct ReporterCase {
    const char* line;
    const char* expression;
    std::string want;
  };
  // The cases run on one turtle, so most start with cs to drop the turns and moves before them.
  // Angles are reported from 0 up to 360: lt 90 gives 270, rt 370 gives 10, and up 30 dn 40 gives
  // -10, shown as 350. A pen colour of -1 is read back as an unsigned 32-bit number.
  const ReporterCase cases[] = {
      {.line = "rt 90", .expression = "heading", .want = "90"},
      {.line = "cs lt 90", .expression = "heading", .want = "270"},
      // Turns pass through the track's 32-bit floats.
      {.line = "cs rt 0.1", .expression = "heading", .want = "0.10000000149011612"},
      {.line = "cs rt 370", .expression = "heading", .want = "10"},
      {.line = "cs up 30 dn 40", .expression = "pitch", .want = "350"},
      {.line = "cs rl 30", .expression = "roll", .want = "30"},
      {.line = "cs rr 30", .expression = "roll", .want = "330"},
      {.line = "cs fd 10", .expression = "pos", .want = "[0 10]"},
      {.line = "cs fd 10", .expression = "pos3", .want = "[0 10 0]"},
      {.line = "cs rt 90 fd 2.5", .expression = "xpos", .want = "2.5"},
      {.line = "cs bk 7", .expression = "ypos", .want = "-7"},
      {.line = "cs up 90 fd 3", .expression = "zpos", .want = "3"},
      {.line = "cs", .expression = "pencolor", .want = "23"},
      {.line = "setpc 250", .expression = "pencolor", .want = "250"},
      {.line = "setpc -1", .expression = "pencolor", .want = "4294967295"},
      {.line = "setpos [1e21 -0.5]", .expression = "xpos", .want = "1000000000000000000000"},
      {.line = "setpos [1e21 -0.5]", .expression = "ypos", .want = "-0.5"},
  };
  for (const ReporterCase& c : cases) {
    Type(c.line);
    EXPECT_EQ(Reported(c.expression), c.want) << c.line << " / " << c.expression;
  }
  // Single values come back as a WORD, while the items inside a position list are NUMBER tokens.
  auto [word, e1] = Eval("xpos");
  EXPECT_EQ(word->Type, TokenType::WORD);
  auto [list, e2] = Eval("pos3");
  ASSERT_TRUE(IsList(*list));
  // An open list is one made by code, which FPUT and LPUT may change in place.
  EXPECT_TRUE(list->List->Open);
  for (const TokenPtr& item : list->List->Content) EXPECT_EQ(item->Type, TokenType::NUMBER);
}

TEST_F(LogoTurtleScreenTest, ReportersTakeNoInputs) {
  for (const char* name : {"xpos", "ypos", "zpos", "heading", "pitch", "roll", "pencolor", "pos", "pos3"}) {
    auto f = dialect->Functions.Get(name);
    ASSERT_TRUE(f) << name;
    EXPECT_TRUE(f->FunctionParams().empty()) << name;
    TokenList one;
    one.Push(types::NewToken(TokenType::NUMBER, "1"));
    // The evaluator is bypassed here, so the entity has to be set by hand before the call.
    f->SetEntity(ent.get());
    EXPECT_EQ(f->FunctionExecute(one).Text(), "Function " + dialect::Upper(name) + " expects at most 0 parameter(s).");
  }
}

TEST_F(LogoTurtleScreenTest, BackgroundFromThePalette) {
  auto layer = apple2helpers::GETGFX(*ent, "VCTR");
  // Red is the entry's number and green twice that, so the background colour tells which entry was
  // taken.
  ASSERT_OK(layer->SetPaletteSize(16));
  for (int k = 0; k < 16; k++)
    layer->SetPaletteColor(k, {.Red = uint8_t(k), .Green = uint8_t(2 * k), .Blue = 3, .Alpha = 255});
  struct BackgroundCase {
    const char* line;
    int entry;
  };
  // The number is cut to a whole one and wrapped into the 16 entries, also from below: 18 gives 2,
  // -1 and -17 both give 15. The last case leaves entry 5 as the background, which the check after
  // the palette is removed relies on.
  const BackgroundCase cases[] = {
      {.line = "setbg 18", .entry = 2}, {.line = "setbg -1", .entry = 15},  {.line = "setbg 15", .entry = 15},
      {.line = "setbg 0", .entry = 0},  {.line = "setbg -17", .entry = 15}, {.line = "setbg 5.9", .entry = 5},
  };
  for (const BackgroundCase& c : cases) {
    EXPECT_EQ(Errors(c.line), std::vector<std::string>()) << c.line;
    EXPECT_EQ(mm->GetBGColor(), std::make_tuple(uint8_t(c.entry), uint8_t(2 * c.entry), uint8_t(3), uint8_t(255)))
        << c.line;
  }
  EXPECT_EQ(Errors("setbg"), std::vector<std::string>({"I NEED A VALUE"}));
  EXPECT_EQ(Errors("setbg :zz"), std::vector<std::string>({"NO SUCH VARIABLE :ZZ"}));
  // No palette, no colour: nothing changes.
  ASSERT_OK(layer->SetPaletteSize(0));
  EXPECT_EQ(Errors("setbg 3"), std::vector<std::string>());
  EXPECT_EQ(mm->GetBGColor(), std::make_tuple(uint8_t(5), uint8_t(10), uint8_t(3), uint8_t(255)));
}

TEST_F(LogoTurtleScreenTest, SetcursorWritesTheCursorCells) {
  const int slot = static_cast<int>(ent->GetMemIndex());
  // The setting is global and outlives the test, so its value is kept and put back at the end.
  const bool emulated = settings::SlotZPEmu[slot];
  // With the emulation off, cells 36 and 37 are read back as plain memory: column, then row. The
  // third item, 99, is ignored.
  settings::SlotZPEmu[slot] = false;
  Type("setcursor [5 10 99]");
  EXPECT_EQ(std::make_pair(ent->GetMemory(36), ent->GetMemory(37)), std::make_pair(uint64_t{5}, uint64_t{10}));
  // Each cell holds a byte.
  Type("setcursor [1e12 -5]");
  // Values are clamped to 0..255, not wrapped: -5 becomes 0, where wrapping would give 251.
  EXPECT_EQ(std::make_pair(ent->GetMemory(36), ent->GetMemory(37)), std::make_pair(uint64_t{255}, uint64_t{0}));

  // Through the machine's cursor cells the cursor moves, and stays inside the window.
  settings::SlotZPEmu[slot] = true;
  Type("setcursor [5 10]");
  // The cells count characters and the cursor counts text cells, hence the font's width and
  // height.
  EXPECT_EQ(std::make_pair(Text().CX, Text().CY), std::make_pair(5 * Text().FontW(), 10 * Text().FontH()));
  EXPECT_EQ(std::make_pair(ent->GetMemory(36), ent->GetMemory(37)), std::make_pair(uint64_t{5}, uint64_t{10}));
  Type("setcursor [1e12 -5]");
  // The clamped 255 and 0 are then held to the window: its right edge EX and its top row SY.
  EXPECT_EQ(std::make_pair(Text().CX, Text().CY), std::make_pair(Text().EX, Text().SY));

  // A list needs at least two items; extra ones, as above, are no error.
  for (const auto& [line, err] : std::vector<std::pair<const char*, const char*>>{
           {"setcursor [5]", "I NEED A LIST"},
           {"setcursor []", "I NEED A LIST"},
           {"setcursor 5", "I NEED A LIST"},
           {"setcursor", "I NEED A VALUE"},
           {"setcursor :zz", "NO SUCH VARIABLE :ZZ"},
       })
    EXPECT_EQ(Errors(line), std::vector<std::string>({err})) << line;
  // This line must be reached. The checks above are all EXPECTs, because a failing ASSERT would
  // return from the test before the setting is restored.
  settings::SlotZPEmu[slot] = emulated;
}

}  // namespace
}  // namespace kestrodyn::logo::testing
