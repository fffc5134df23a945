// The graphics statements typed at the prompt: lo-res GR, COLOR=, PLOT, HLIN and VLIN on the lo-res cells; hi-res
// HGR, HCOLOR= and HPLOT on the bitmap in main memory; DRAW, XDRAW, ROT= and SCALE= with a shape table poked into
// memory; their ranges and costs.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/hires/hgr_screen.h"
#include "core/types/layer_record_mapped.h"
#include "statement_fixture.h"
#include "support/assert_ok.h"

namespace kestrodyn::applesoft::testing {
namespace {

using Dots = std::set<std::pair<int, int>>;

// Statements are typed as a user would type them, then their effect is read back from lo-res
// cells, bitmap dots, zero-page cells or the printed message. Type() runs a line, Lit() and
// Lores() decode what was drawn, and Peek() shows the state that colour, rotation, scale and last
// point leave in memory. That state carries over from one typed line to the next, so tests set
// colour and clear the page before they compare dots.
struct GraphicsTest : StatementFixture {
  uint64_t Peek(int64_t a) { return ent->GetMemory(a); }
  void Poke(int64_t a, uint64_t v) { ent->SetMemory(a, v); }
  uint64_t Lores(uint64_t x, uint64_t y) { return apple2helpers::LOGRGet40(*ent, x, y); }
  // Gives the undecoded cells of a named layer, which lets a test see both nibbles that two lo-res
  // rows share.
  types::TextBuffer& Cells(const char* id) { return *apple2helpers::GETGFX(*ent, id)->Control; }
  bool Active(const char* id) { return apple2helpers::GETGFX(*ent, id)->GetActive(); }
  // The dots of the drawing page inside the box from (x0, y0) to (x1, y1) whose bits are set (on an indexed
  // page: that show a colour).
  Dots Lit(int x0, int y0, int x1, int y1) {
    // Both corners belong to the box. The page type decides the reading: a hi-res screen is asked
    // for its bits, any other page counts a dot as lit when its colour is not 0.
    Dots d;
    auto& page = apple2helpers::CurrentHGR(*ent);
    auto* hires = dynamic_cast<hires::HGRScreen*>(&page);
    for (int y = y0; y <= y1; y++)
      for (int x = x0; x <= x1; x++)
        if (hires ? hires->PixelAt(x, y) : page.ColorAt(x, y) != 0) d.insert({x, y});
    return d;
  }
  bool PageBlank() {
    // Covers all 8192 cells of page one, including those that the 192 rows of 40 bytes do not use.
    for (int64_t a = 0x2000; a < 0x4000; a++)
      if (Peek(a) != 0) return false;
    return true;
  }
  std::vector<uint64_t> Words(int64_t from, int64_t count) {
    std::vector<uint64_t> w;
    // One entry stands for one address, kept at full width because a memory cell can hold more
    // than a byte.
    for (int64_t a = from; a < from + count; a++) w.push_back(Peek(a));
    return w;
  }
  // The last line the statement leaves on the screen: on a lo-res screen the text rows above the window read back
  // the lo-res cells.
  std::string Message(const std::string& line) {
    // Clearing first keeps an older message from being taken for this line's answer.
    Home();
    Type(line);
    const auto rows = Screen();
    return rows.empty() ? "" : rows.back();
  }
  // The wait the line's last statement leaves, in ns.
  int64_t Cost(const std::string& line) {
    // The clock is moved to the end of the wait already pending, so the difference holds none of
    // the earlier statement's delay.
    clock.now = ent->GetWaitUntil().time_since_epoch().count();
    Type(line);
    return ent->GetWaitUntil().time_since_epoch().count() - clock.now;
  }
  // Two shapes at $6000: 1 is three dots to the right; 2 starts after two zero bytes and is two dots down.
  void PokeShapes() {
    // The table starts with the count 2, then low-byte-first offsets 6 and 9 from its start. In a
    // shape byte the low three bits are the first move: 5 plots and goes right, 6 plots and goes
    // down. 0x2D packs two fives and 0x05 adds the third, while a zero byte ends the shape.
    const uint64_t table[] = {2, 0, 6, 0, 9, 0, 0x2D, 0x05, 0x00, 0x00, 0x00, 0x06, 0x06, 0x00};
    for (size_t i = 0; i < std::size(table); i++) Poke(0x6000 + static_cast<int64_t>(i), table[i]);
    // Cells 0xE8 and 0xE9 hold the table's address, low byte first: 0x00 + 0x60 * 256 = 0x6000.
    Poke(0xE8, 0x00);
    Poke(0xE9, 0x60);
  }
};

TEST_F(GraphicsTest, GrShowsLoresAboveFourTextLines) {
  // VTAB 22 writes to row index 21, inside the four text lines that GR leaves alone.
  Type("VTAB 22 : PRINT \"KEEP\"");
  Cells("LOGR").PutValueXY(0, 40, 0x55);
  Cells("LOGR").PutValueXY(0, 38, 0x55);
  Type("GR");
  EXPECT_EQ(Cells("LOGR").GetValueXY(0, 38) & 0xFF, 0u) << "rows 0-39 cleared";
  EXPECT_EQ(Cells("LOGR").GetValueXY(0, 40) & 0xFF, 0x55u) << "rows under the text kept";
  EXPECT_EQ(Screen().at(21), "KEEP");
  EXPECT_EQ(apple2helpers::GetTextTopMargin(*ent), 20);
  EXPECT_EQ(apple2helpers::GetTextBottomMargin(*ent), 24);
  // The cursor row counts in half lines, so 46 is 2 * 23, the bottom text line.
  EXPECT_EQ(apple2helpers::GetCursorY(*ent), 46);
  EXPECT_EQ(apple2helpers::GetVideoMode(*ent), "LOGR");

  Type("COLOR=3 : PLOT 5,10");
  EXPECT_EQ(Lores(5, 10), 3u);
  EXPECT_EQ(Cells("LOGR").GetValueXY(10, 10) & 0xFF, 0x03u) << "the even row's nibble of cell (10, 10)";
  // Row 11 shares its cell with row 10 and takes the high nibble, so 0x03 becomes 0x33 and the
  // first point survives.
  Type("PLOT 5,11");
  EXPECT_EQ(Cells("LOGR").GetValueXY(10, 10) & 0xFF, 0x33u);
  auto [v, err] = Eval("SCRN(5,10)");
  ASSERT_OK(err);
  EXPECT_EQ(v->Content, "3");
}

TEST_F(GraphicsTest, Gr2AndGr3ShowFullScreenLores) {
  Type("PRINT \"GONE\"");
  Cells("LOGR").PutValueXY(0, 46, 0x55);
  Type("GR2");
  EXPECT_EQ(apple2helpers::GetFullColumns(*ent), 40);
  EXPECT_NE(Screen().at(0), "GONE");
  EXPECT_EQ(Cells("LOGR").GetValueXY(0, 46) & 0xFF, 0u);
  // Cells 33, 34 and 35 hold the text window's width, top and bottom, and must agree with the
  // layout just set.
  EXPECT_EQ(Peek(33), 40u);
  EXPECT_EQ(Peek(34), 20u);
  EXPECT_EQ(Peek(35), 24u);
  EXPECT_EQ(apple2helpers::GetCursorY(*ent), 46);
  Type("GR3");
  EXPECT_EQ(apple2helpers::GetFullColumns(*ent), 80);
  EXPECT_EQ(Peek(33), 80u);
  // 80 columns plot on the double lo-res layer, 80 points wide.
  Type("COLOR=1 : PLOT 79,0 : PLOT 2,0");
  EXPECT_EQ(Cells("DLGR").GetValueXY(79, 0) & 0xF, 1u);
  // Colour 1 is binary 0001; rotated by one bit it is stored as 1000, which is 8.
  EXPECT_EQ(Cells("DLGR").GetValueXY(2, 0) & 0xF, 8u) << "even columns rotate the colour";
  EXPECT_EQ(Message("PLOT 80,0"), "?ILLEGAL QUANTITY ERROR");
}

// The value is truncated, reduced modulo 16 and put in both nibbles: 17 becomes 1 and is stored as
// 0x11, which is 17 again, and 2.9 becomes 2 and is stored as 0x22, which is 34.
TEST_F(GraphicsTest, ColorSetsCell48) {
  const struct {
    const char* line;
    uint64_t cell;
    const char* error = "";
  } cases[] = {
      {.line = "COLOR=3", .cell = 0x33},
      {.line = "COLOR=15", .cell = 255},
      {.line = "COLOR=17", .cell = 17},
      {.line = "COLOR=2.9", .cell = 34},
      {.line = "COLOR=-1", .cell = 0x77, .error = "?ILLEGAL QUANTITY ERROR"},
      {.line = "COLOR=", .cell = 0x77, .error = "?SYNTAX ERROR"},
      {.line = "COLOR=1/0", .cell = 0x77, .error = "?DIVIDE BY ZERO ERROR"},
  };
  for (const auto& c : cases) {
    // The marker 0x77 shows whether a failed statement left the old colour in place.
    Poke(48, 0x77);
    EXPECT_EQ(Output(c.line), c.error) << c.line;
    EXPECT_EQ(Peek(48), c.cell) << c.line;
  }
}

TEST_F(GraphicsTest, LoresLinesCoverTheirEnds) {
  // The ends are given in falling order on purpose: the line must still cover columns 5 to 10,
  // both included.
  Type("GR : COLOR=7 : HLIN 10,5 AT 3");
  for (uint64_t x = 0; x < 40; x++) EXPECT_EQ(Lores(x, 3), x >= 5 && x <= 10 ? 7u : 0u) << x;
  Type("COLOR=2 : VLIN 30,47 AT 39");
  EXPECT_EQ(Lores(39, 29), 0u);
  EXPECT_EQ(Lores(39, 30), 2u);
  EXPECT_EQ(Lores(39, 47), 2u);
  // A non-empty string as the second value counts as 1; a comma inside brackets does not cut.
  Type("COLOR=4 : HLIN 0,\"X\" AT 20 : PLOT ABS(-1),ABS(-21)");
  EXPECT_EQ(Lores(0, 20), 4u);
  EXPECT_EQ(Lores(1, 20), 4u);
  EXPECT_EQ(Lores(2, 20), 0u);
  EXPECT_EQ(Lores(1, 21), 4u);
}

TEST_F(GraphicsTest, LoresErrorsDrawNothing) {
  const struct {
    const char* line;
    const char* want;
  } cases[] = {
      {"PLOT 40,0", "?ILLEGAL QUANTITY ERROR"},
      {"PLOT 0,48", "?ILLEGAL QUANTITY ERROR"},
      {"PLOT -1,0", "?ILLEGAL QUANTITY ERROR"},
      {"PLOT 1", "?PLOT EXPECTS 2 PARAMETERS"},
      {"PLOT 1,2,3", "?PLOT EXPECTS 2 PARAMETERS"},
      {"PLOT 1,", "?SYNTAX ERROR"},
      {"PLOT 1+,2", "?SYNTAX ERROR"},
      {"HLIN 0,40 AT 0", "?ILLEGAL QUANTITY ERROR"},
      {"HLIN -1,3 AT 0", "?ILLEGAL QUANTITY ERROR"},
      {"HLIN 0,1 AT 48", "?ILLEGAL QUANTITY ERROR"},
      {"HLIN 1,2", "?SYNTAX ERROR"},
      {"HLIN 1,2 AT 3 AT 4", "?SYNTAX ERROR"},
      {"HLIN 1 AT 3", "?HLIN EXPECTS 2 PARAMETERS"},
      {"HLIN \"A\",2 AT 3", "?HLIN EXPECTS NUMBERS"},
      {"HLIN 1,2 AT", "?SYNTAX ERROR"},
      {"VLIN 0,48 AT 0", "?ILLEGAL QUANTITY ERROR"},
      {"VLIN 0,1 AT 40", "?ILLEGAL QUANTITY ERROR"},
      {"VLIN 1,2", "?SYNTAX ERROR"},
      {"VLIN 1,2,3 AT 4", "?VLIN EXPECTS 2 PARAMETERS"},
      {"VLIN \"A\",2 AT 3", "?VLIN EXPECTS NUMBERS"},
  };
  for (const auto& c : cases) {
    // GR clears the points of the previous case, and a colour other than 0 makes a stray point
    // show.
    Type("GR : COLOR=5");
    EXPECT_EQ(Message(c.line), c.want) << c.line;
    // Rows 40 to 47 are left out because the message is printed there, in cells shared with the
    // text.
    for (uint64_t x = 0; x < 40; x++)
      for (uint64_t y = 0; y < 40; y++) ASSERT_EQ(Lores(x, y), 0u) << c.line << " drew " << x << "," << y;
  }
}

// The wait grows with the distance between the ends, not with the number of points: 0 to 39 gives
// 39 * 625'000 = 24'375'000 ns, and falling ends cost the same as rising ones. With colour 0 the
// length no longer counts.
TEST_F(GraphicsTest, LoresLinesCostTheirLength) {
  Type("GR");
  Poke(48, 0x11);
  EXPECT_EQ(Cost("HLIN 0,39 AT 0"), 39 * 1'250'000 / 2);
  EXPECT_EQ(Cost("VLIN 47,0 AT 3"), 47 * 1'250'000 / 2);
  EXPECT_EQ(Cost("HLIN 5,5 AT 0"), 1'250'000) << "a one-point line costs the default";
  EXPECT_EQ(Cost("PLOT 1,1"), 1'250'000);
  Poke(48, 0);
  EXPECT_EQ(Cost("HLIN 0,39 AT 0"), 1'250'000);
  EXPECT_EQ(Cost("PLOT 1,1"), 1'250'000);
}

TEST_F(GraphicsTest, HgrLineFillsTheFirstRowOfPageOne) {
  Poke(0x2000, 0x12);
  Type("HGR : HCOLOR=3 : HPLOT 0,0 TO 279,0");
  // A bitmap byte shows seven dots, so 280 dots fill exactly 40 bytes with 0x7F.
  EXPECT_EQ(Words(0x2000, 40), std::vector<uint64_t>(40, 0x7F));
  EXPECT_EQ(Peek(0x2028), 0u);
  EXPECT_EQ(Peek(0x2400), 0u) << "the next row";
  EXPECT_EQ(Peek(0xE4), 0x7Fu);
  // The last x needs two cells: 279 is 1 * 256 + 23.
  EXPECT_EQ(Peek(0xE0), 279u % 256);
  EXPECT_EQ(Peek(0xE1), 1u);
  EXPECT_EQ(Peek(0xE2), 0u);
  EXPECT_EQ(apple2helpers::GetLastXY(0), std::pair(279, 0));
  EXPECT_EQ(ent->GetCurrentPage(), "HGR1");
  EXPECT_EQ(apple2helpers::GetVideoMode(*ent), "HGR1");
  EXPECT_EQ(apple2helpers::GetTextTopMargin(*ent), 0) << "HGR leaves the window";

  Type("HGR2 : HPLOT 0,0");
  EXPECT_EQ(ent->GetCurrentPage(), "HGR2");
  // The mask drops the high bit, which selects the colour group and is not a dot.
  EXPECT_NE(Peek(0x4000) & 0x7F, 0u);
  EXPECT_EQ(Peek(0x2000), 0x7Fu) << "page 1 untouched";
  Type("HGR");
  EXPECT_EQ(Peek(0x2000), 0u) << "HGR clears";
}

TEST_F(GraphicsTest, HplotSegmentsAndTheLastPoint) {
  Type("HGR : HCOLOR=3 : HPLOT 10,20");
  EXPECT_EQ(Lit(0, 0, 279, 191), (Dots{{10, 20}}));
  EXPECT_EQ(Peek(0xE0), 10u);
  EXPECT_EQ(Peek(0xE1), 0u);
  EXPECT_EQ(Peek(0xE2), 20u);
  Type("HPLOT TO 12,20");
  // A horizontal line to x 12 also lights the dot at 13, whereas the single point before it lit
  // just its own.
  EXPECT_EQ(Lit(0, 0, 279, 191), (Dots{{10, 20}, {11, 20}, {12, 20}, {13, 20}}));
  Type("HGR : HPLOT 5,5 : HPLOT");
  EXPECT_EQ(Lit(0, 0, 279, 191), (Dots{{5, 5}}));
  Type("HPLOT 0,0 TO 279,0 TO 279,191");
  EXPECT_EQ(apple2helpers::GetLastXY(0), std::pair(279, 191));
  EXPECT_TRUE(Lit(279, 100, 279, 100).size() == 1);
  // A string first coordinate is refused, a non-empty string second one counts as 1.
  Type("HGR : HPLOT 7,\"Y\"");
  EXPECT_EQ(Lit(0, 0, 279, 191), (Dots{{7, 1}}));
}

// HPLOT draws point by point while it reads its arguments, so whatever came before a bad pair
// stays on the page: "1,1 TO 1,-5" fails but leaves the dot at 1,1.
TEST_F(GraphicsTest, HplotErrors) {
  const struct {
    const char* line;
    const char* want;
    Dots lit;  // what is drawn before the error
  } cases[] = {
      {"HPLOT 280,0", "?ILLEGAL QUANTITY ERROR", {}},
      {"HPLOT 0,192", "?ILLEGAL QUANTITY ERROR", {}},
      {"HPLOT -1,0", "?ILLEGAL QUANTITY ERROR", {}},
      {"HPLOT 1,1 TO 1,-5", "?ILLEGAL QUANTITY ERROR", {{1, 1}}},
      {"HPLOT 5", "?HPLOT EXPECTS 2 PARAMETERS", {}},
      {"HPLOT 1,2 TO", "?HPLOT EXPECTS 2 PARAMETERS", {{1, 2}}},
      {"HPLOT 1,2,3", "?HPLOT EXPECTS 2 PARAMETERS", {}},
      {"HPLOT \"A\",1", "?HPLOT EXPECTS NUMBERS", {}},
      {"HPLOT ,1", "?SYNTAX ERROR", {}},
      {"HPLOT 1/0,1", "?DIVIDE BY ZERO ERROR", {}},
  };
  Type("HGR : HCOLOR=3");
  for (const auto& c : cases) {
    // Clears the dots of the case before; the colour set ahead of the loop stays in force.
    Type("HGR");
    EXPECT_EQ(Output(c.line), c.want) << c.line;
    EXPECT_EQ(Lit(0, 0, 279, 191), c.lit) << c.line;
  }
}

// Colours run from 0 to 23. The low three bits choose the byte pattern and each step of 8 adds
// 0x100: 11 is 3 + 8, stored as 0x7F + 0x100, and 23 is 7 + 16, stored as 0xFF + 0x200. A refused
// colour leaves the cell as it was.
TEST_F(GraphicsTest, HcolorStoresTheColourByte) {
  const struct {
    const char* line;
    uint64_t cell;
    const char* error = "";
  } cases[] = {
      {.line = "HCOLOR=3", .cell = 0x7F},
      {.line = "HCOLOR=11", .cell = 0x17F},
      {.line = "HCOLOR=23", .cell = 0x2FF},
      {.line = "HCOLOR=0", .cell = 0},
      {.line = "HCOLOR=24", .cell = 0x55, .error = "?ILLEGAL QUANTITY ERROR"},
      {.line = "HCOLOR=-1", .cell = 0x55, .error = "?ILLEGAL QUANTITY ERROR"},
      {.line = "HCOLOR=", .cell = 0x55, .error = "?SYNTAX ERROR"},
  };
  for (const auto& c : cases) {
    Poke(0xE4, 0x55);
    EXPECT_EQ(Output(c.line), c.error) << c.line;
    EXPECT_EQ(Peek(0xE4), c.cell) << c.line;
  }
  Type("HCOLOR=11");
  // Reading goes the other way, from 0x17F back to 11.
  EXPECT_EQ(apple2helpers::GetHCOLOR(*ent), 11);
}

TEST_F(GraphicsTest, Hgr3DrawsOnTheDoubleHiresPage) {
  Type("HGR3");
  EXPECT_EQ(ent->GetCurrentPage(), "DHR1");
  EXPECT_EQ(apple2helpers::GetVideoMode(*ent), "DHR1");
  EXPECT_EQ(Output("HCOLOR=3 : HPLOT 559,191 : HPLOT 0,0 TO 559,0"), "");
  EXPECT_EQ(Output("HPLOT 560,0"), "?ILLEGAL QUANTITY ERROR");
  // HGR keeps double hi-res shown but draws on page 1 again, 280 wide.
  Type("HGR");
  EXPECT_EQ(ent->GetCurrentPage(), "HGR1");
  // Column 300 would fit the 560-wide page, so the error proves that the limit follows the drawing
  // page and not the one shown.
  EXPECT_EQ(Output("HPLOT 300,0"), "?ILLEGAL QUANTITY ERROR");
}

TEST_F(GraphicsTest, ExtendedLayersAreShownAndDrawnOn) {
  Type("HGR4");
  EXPECT_EQ(ent->GetCurrentPage(), "XGR1");
  EXPECT_TRUE(Active("XGR1"));
  Type("HCOLOR=9 : HPLOT 3,4");
  EXPECT_EQ(apple2helpers::CurrentHGR(*ent).ColorAt(3, 4), 9);
  Type("HGR");
  EXPECT_TRUE(Active("XGR1")) << "HGR leaves the extended layer shown";
  EXPECT_EQ(ent->GetCurrentPage(), "HGR1");
  // TEXT comes first to hide the extended layer, which HGR alone leaves visible.
  Type("TEXT : HGR5");
  EXPECT_FALSE(Active("XGR1"));
  EXPECT_TRUE(Active("XGR2"));
  EXPECT_EQ(ent->GetCurrentPage(), "XGR2");
}

TEST_F(GraphicsTest, TheLastPointBelongsToItsSlot) {
  // The second interpreter sits in slot 1 and shares the memory manager and the clock with the
  // first.
  auto other = interpreter::NewInterpreter("second", MakeTestApplesoft(), nullptr, *mm, 1, "apple2.yaml", &clock);
  ASSERT_OK(other);
  auto& second = **other;
  second.Zero(true);
  second.Parse("HGR : HCOLOR=3 : HPLOT 100,100");
  // The count of 100 bounds the loop should the line fail to finish.
  for (int n = 0; n < 100 && second.GetState() == types::EntityState::RUNNING_INTERACTIVE; n++) {
    // Moves time to the end of the pending wait so the next statement can run, and takes the
    // larger value so that the shared clock does not go back.
    clock.now = std::max(clock.now.load(), second.GetWaitUntil().time_since_epoch().count());
    second.RunStatementDirect();
  }
  Type("HGR : HCOLOR=3 : HPLOT 10,10");
  Type("HPLOT TO 12,10");
  // With a shared last point the line would have started at 100,100 instead of 10,10.
  EXPECT_EQ(Lit(0, 0, 279, 191), (Dots{{10, 10}, {11, 10}, {12, 10}, {13, 10}}));
  EXPECT_EQ(apple2helpers::GetLastXY(1), std::pair(100, 100));
}

TEST_F(GraphicsTest, DrawAndXdrawATwoShapeTable) {
  PokeShapes();
  Type("HGR : HCOLOR=3 : SCALE=1 : ROT=0 : DRAW 1 AT 100,100");
  EXPECT_EQ(Lit(90, 90, 110, 110), (Dots{{100, 100}, {101, 100}, {102, 100}}));
  // Where the shape ended, HPLOT TO goes on.
  Type("HPLOT TO 102,105");
  EXPECT_EQ(Lit(102, 101, 102, 105).size(), 5u);
  Type("HGR : DRAW 2 AT 50,50");
  EXPECT_EQ(Lit(40, 40, 60, 60), (Dots{{50, 50}, {50, 51}})) << "the zero bytes before shape 2 are skipped";
  Type("DRAW 1");
  // The last point is the last dot drawn, not the place after it: shape 2 ended on 50,51, so shape
  // 1 starts on that lit dot and adds two more.
  EXPECT_EQ(Lit(40, 40, 60, 60), (Dots{{50, 50}, {50, 51}, {51, 51}, {52, 51}})) << "without AT at the last point";

  Type("HGR : HPLOT 101,100");
  const auto before = Words(0x2000, 0x2000);
  Type("XDRAW 1 AT 100,100");
  // XDRAW flips dots: 101 was lit and goes out, while 100 and 102 come on, hence the count of 2.
  EXPECT_EQ(Lit(90, 90, 110, 110), (Dots{{100, 100}, {102, 100}}));
  EXPECT_EQ(Peek(0xEA), 2u) << "the dots the shape turned on";
  Type("XDRAW 1 AT 100,100");
  EXPECT_EQ(Words(0x2000, 0x2000), before);
  // The second pass turns 100 and 102 off and 101 back on, so one dot is counted.
  EXPECT_EQ(Peek(0xEA), 1u);
}

// A full turn is 64 steps and 16 is a quarter turn, from right to down. At scale 1 the angle snaps
// to a quarter: 7 still draws to the right and 8 already draws down. Scale repeats each move, so
// three moves at scale 2 give six dots, and scale 0 gives none.
TEST_F(GraphicsTest, RotationAndScale) {
  PokeShapes();
  const struct {
    const char* line;
    Dots want;
  } cases[] = {
      {"ROT=16 : SCALE=1", {{100, 100}, {100, 101}, {100, 102}}},
      {"ROT=8 : SCALE=1", {{100, 100}, {100, 101}, {100, 102}}},
      {"ROT=7 : SCALE=1", {{100, 100}, {101, 100}, {102, 100}}},
      {"ROT=64 : SCALE=1", {{100, 100}, {101, 100}, {102, 100}}},
      {"ROT=0 : SCALE=2", {{100, 100}, {101, 100}, {102, 100}, {103, 100}, {104, 100}, {105, 100}}},
      {"ROT=0 : SCALE=0", {}},
  };
  for (const auto& c : cases) {
    Type("HGR : HCOLOR=3");
    Type(c.line);
    Type("DRAW 1 AT 100,100");
    EXPECT_EQ(Lit(90, 90, 110, 110), c.want) << c.line;
  }
  // Relies on the scale 0 case being the last one in the table.
  EXPECT_EQ(apple2helpers::GetLastXY(0), std::pair(100, 100)) << "a shape drawn at scale 0 ends where it starts";
  Type("ROT=255 : SCALE=255");
  EXPECT_EQ(Peek(0xF9), 255u);
  EXPECT_EQ(Peek(0xE7), 255u);
}

TEST_F(GraphicsTest, ShapeErrorsDrawNothingAndKeepTheLastPoint) {
  PokeShapes();
  const struct {
    const char* line;
    const char* want;
  } cases[] = {
      {"DRAW 0 AT 5,5", "?ILLEGAL QUANTITY ERROR"},
      {"DRAW 3 AT 5,5", "?ILLEGAL QUANTITY ERROR"},
      {"XDRAW -1 AT 5,5", "?ILLEGAL QUANTITY ERROR"},
      {"DRAW 1 AT 280,5", "?ILLEGAL QUANTITY ERROR"},
      {"DRAW 1 AT 5,-1", "?ILLEGAL QUANTITY ERROR"},
      {"DRAW 1 AT 10", "?SYNTAX ERROR"},
      {"DRAW AT 10,10", "?SYNTAX ERROR"},
      {"DRAW 1 AT 1/0,1", "?DIVIDE BY ZERO ERROR"},
      {"ROT=256", "?ILLEGAL QUANTITY ERROR"},
      {"ROT=-1", "?ILLEGAL QUANTITY ERROR"},
      {"SCALE=256", "?ILLEGAL QUANTITY ERROR"},
      {"SCALE=-1", "?ILLEGAL QUANTITY ERROR"},
      {"ROT=", "?SYNTAX ERROR"},
      {"SCALE=", "?SYNTAX ERROR"},
  };
  // The final HGR wipes the plotted dot but keeps 20,30 as the last point, giving a blank page
  // with a known position to compare against.
  Type("HGR : HCOLOR=3 : ROT=0 : SCALE=1 : HPLOT 20,30 : HGR");
  for (const auto& c : cases) {
    EXPECT_EQ(Output(c.line), c.want) << c.line;
    EXPECT_TRUE(PageBlank()) << c.line;
    EXPECT_EQ(apple2helpers::GetLastXY(0), std::pair(20, 30)) << c.line;
    // Rotation 0 and scale 1 from the setup must survive, also when ROT= or SCALE= itself is
    // refused.
    EXPECT_EQ(Peek(0xF9), 0u) << c.line;
    EXPECT_EQ(Peek(0xE7), 1u) << c.line;
  }
  // No table at all: every shape number is out of range.
  Poke(0x6000, 0);
  EXPECT_EQ(Output("DRAW 1 AT 5,5"), "?ILLEGAL QUANTITY ERROR");
}

TEST_F(GraphicsTest, ShapeScansStopAtTheTopOfMemory) {
  PokeShapes();
  // Shape 1's offset sends it to $FFF6, shape 2's to $0000 past the wrap: both scans end.
  Poke(0x6002, 0xF6);
  // The offset is 0x9FF6, low byte first, and 0x6000 + 0x9FF6 = 0xFFF6, ten cells below the top of
  // 64K. Shape 2's offset 0xA000 adds up to 0x10000.
  Poke(0x6003, 0x9F);
  Poke(0x6004, 0x00);
  Poke(0x6005, 0xA0);
  Type("HGR : HCOLOR=3");
  // What counts is that both statements return without a message; the dots they may leave are not
  // compared.
  EXPECT_EQ(Output("DRAW 1 AT 100,100 : DRAW 2 AT 100,100"), "");
}

}  // namespace
}  // namespace kestrodyn::applesoft::testing
