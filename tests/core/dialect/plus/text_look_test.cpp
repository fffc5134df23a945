// How text and bitmap colours are set: the text screen's colours, size, shade and lower case for what is printed
// next, the window background from the lo-res palette, palette entries and offsets of the bitmap layers, and the
// rotation of the colours already on the text screen.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "core/dialect/plus/plus_alt_case.h"
#include "core/dialect/plus/plus_bg_color.h"
#include "core/dialect/plus/plus_cg_color.h"
#include "core/dialect/plus/plus_fg_color.h"
#include "core/dialect/plus/plus_font_reset.h"
#include "core/dialect/plus/plus_palette_offset.h"
#include "core/dialect/plus/plus_palette_rgba.h"
#include "core/dialect/plus/plus_rot_pal.h"
#include "core/dialect/plus/plus_shade.h"
#include "core/dialect/plus/plus_text_mode.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/types/layer_record_mapped.h"
#include "core/types/packed_char.h"
#include "plus_fixture.h"
#include "support/assert_ok.h"

namespace kestrodyn::plus {
namespace {

using testing::N;
using testing::S;
namespace cell = memory::cell;

// Checks what the colour, size, shade, case, palette and rotation functions change and what they
// must leave alone. A test hands arguments to a function through Call, whose last argument runs it
// as part of an expression, or types a command line through Type. It then reads back the text
// buffer, a memory cell, a palette entry or screen cells. Paint leaves its colours set in the
// buffer, and several steps start from the state the step before left, so their order matters.
class TextLookTest : public testing::PlusFixture {
 protected:
  types::TextBuffer& Text() { return apple2helpers::TEXT(*ent); }
  types::PackedChar At(int x, int y) { return types::decodePackedCharLegacy(Text().GetValueXY(x, y)); }
  // One character of these colours at (x, y).
  void Paint(int x, int y, uint64_t fg, uint64_t bg) {
    Text().FGColor = fg;
    Text().BGColor = bg;
    Text().GotoXY(x, y);
    Text().Put('A');
  }
  types::VideoColor Entry(const std::string& layer, int k) {
    return *apple2helpers::GETGFX(*ent, layer)->GetPaletteColor(k);
  }
  // The raw offset word of a palette entry.
  uint64_t OffsetWord(const std::string& layer, int k) {
    auto l = apple2helpers::GETGFX(*ent, layer);
    // Offset words lie two apart, starting 27 words into the layer's record, so entry 3 is read at
    // Base + 33.
    return mm->ReadInterpreterMemory(0, l->Base + 27 + 2 * k);
  }
};

TEST_F(TextLookTest, ColoursAndSizeApplyToWhatIsPrintedNext) {
  PlusFGColor fg;
  PlusBGColor bg;
  PlusTextMode size;
  const struct {
    const char* name;
    dialect::CoreFunction* fn;
    std::vector<testing::Arg> args;
    bool query = false;
    // A row names only what it expects to change; a want left at 9 says the call must not touch
    // that setting. None of the changing rows gives 9, so a call that does nothing cannot pass for
    // one that acts.
    uint64_t wantFG = 9, wantBG = 9, wantFont = 9;  // set before each row
  } cases[] = {
      {.name = "fg default", .fn = &fg, .args = {}, .wantFG = 15},
      {.name = "bg default", .fn = &bg, .args = {}, .wantBG = 0},
      {.name = "font default", .fn = &size, .args = {}, .wantFont = 0},
      {.name = "fg 20 kept whole", .fn = &fg, .args = {N("20")}, .wantFG = 20},
      {.name = "fg -1 kept whole", .fn = &fg, .args = {N("-1")}, .wantFG = ~uint64_t{0}},
      {.name = "bg named", .fn = &bg, .args = {N("3")}, .wantBG = 3},
      {.name = "font 21 is code 5", .fn = &size, .args = {N("21")}, .wantFont = 5},
      {.name = "font 31 is code 15", .fn = &size, .args = {N("31")}, .wantFont = 15},
      {.name = "negative font", .fn = &size, .args = {N("-3")}},
      {.name = "fg in an expression", .fn = &fg, .args = {N("2")}, .query = true},
      {.name = "font in an expression", .fn = &size, .args = {N("2")}, .query = true},
  };
  for (const auto& c : cases) {
    Text().FGColor = Text().BGColor = 9;
    Text().Font = 9;
    auto [err, result] = Call(*c.fn, c.args, c.query);
    EXPECT_OK(err) << c.name;
    EXPECT_EQ(result, "0") << c.name;
    EXPECT_EQ(Text().FGColor, c.wantFG) << c.name;
    EXPECT_EQ(Text().BGColor, c.wantBG) << c.name;
    EXPECT_EQ(static_cast<uint64_t>(Text().Font), c.wantFont) << c.name;
  }

  // A character printed after @color.fg{20} shows colour 4; the font word is written at the next cursor move.
  Text().Font = 5;
  Home();
  Type("@color.fg{20}:@color.bg{1}:PRINT \"X\"");
  EXPECT_EQ(At(0, 0).Foreground, 4u);
  EXPECT_EQ(At(0, 0).Background, 1u);
  Type("@mode.font{-1}:PRINT \"Y\"");
  // The word holds the font in its low byte, the foreground from bit 8 and the background from bit
  // 16: 5 + 20 * 256 + 65536 = 70661. The foreground is the whole 20, not the 4 the cell shows.
  EXPECT_EQ(Text().Data.Read(4088), 5u | 20u << 8 | 1u << 16) << "a negative size leaves the font word whole";
}

TEST_F(TextLookTest, FontResetLeavesWhatIsOnTheScreen) {
  Text().Font = 1;
  Paint(0, 0, 3, 6);
  PlusFontReset reset;
  EXPECT_EQ(Call(reset, {N("7")}, true).second, "0");
  EXPECT_EQ(Text().FGColor, 3u) << "an expression changes nothing";
  EXPECT_EQ(Call(reset, {N("7")}).second, "0") << "its parameter is ignored";
  EXPECT_EQ(Text().FGColor, 15u);
  EXPECT_EQ(Text().BGColor, 0u);
  EXPECT_EQ(static_cast<int>(Text().Font), 5);
  Text().GotoXY(10, 10);
  Text().Put('B');
  EXPECT_EQ(At(10, 10).Foreground, 15u);
  EXPECT_EQ(At(10, 10).Width, 2);
  EXPECT_EQ(At(0, 0).Foreground, 3u);
  EXPECT_EQ(At(0, 0).Background, 6u);
  EXPECT_EQ(At(0, 0).Height, 2);
}

TEST_F(TextLookTest, WindowBackgroundComesFromTheLoResPalette) {
  auto logr = apple2helpers::GETGFX(*ent, "LOGR");
  ASSERT_EQ(logr->GetPaletteSize(), 16u);
  const types::VideoColor two = Entry("LOGR", 2);
  // Red is the lowest byte and alpha the highest; alpha is widened first because 255 shifted by 24
  // does not fit a signed 32-bit int.
  const uint64_t want = two.Red | two.Green << 8 | two.Blue << 16 | uint64_t{two.Alpha} << 24;
  PlusCGColor cg;
  const uint64_t untouched = 0x12345678;
  const struct {
    const char* value;
    // The value is reduced by the 16 entries: 18 gives 2, and so does 9007199254740994, which is 2
    // to the 53rd plus 2. Negative values select nothing; -14 is a telling case, as wrapping it
    // upwards would give -14 + 16 = 2 and change the cell.
    uint64_t want;
  } cases[] = {{"18", want}, {"2", want}, {"-1", untouched}, {"-14", untouched}, {"9007199254740994", want}};
  for (const auto& c : cases) {
    SetCell(cell::BGColor, untouched);
    EXPECT_EQ(Call(cg, {N(c.value)}).second, "0") << c.value;
    EXPECT_EQ(Cell(cell::BGColor), c.want) << c.value;
  }
  SetCell(cell::BGColor, untouched);
  EXPECT_EQ(Call(cg, {N("2")}, true).second, "0");
  EXPECT_EQ(Cell(cell::BGColor), want) << "it acts in an expression too";

  SetCell(cell::BGColor, untouched);
  EXPECT_EQ(Call(cg, {N("2"), N("3")}).first.Text(), "Function CGCOLOR expects at most 1 parameter(s).");
  EXPECT_EQ(Cell(cell::BGColor), untouched);
  // A palette emptied names no entry, nor one poked to a size past the record's room for an entry there.
  for (uint64_t size : {uint64_t{0}, uint64_t{1} << 40}) {
    // Word 25 of the record is the palette size. Size 0 leaves nothing to divide by, and with 2 to
    // the 40th the 200 stays 200, past the last entry. This comes last because the layer keeps the
    // altered size.
    mm->WriteInterpreterMemory(0, logr->Base + 25, size);
    EXPECT_EQ(Call(cg, {N("200")}).second, "0");
    EXPECT_EQ(Cell(cell::BGColor), untouched) << size;
  }
}

TEST_F(TextLookTest, LowerCaseSwitchPushesNothing) {
  PlusAltCase locase;
  Call(locase, {N("1")});
  EXPECT_EQ(Cell(cell::AltChars), 1u);
  Call(locase, {N("0")}, true);
  EXPECT_EQ(Cell(cell::AltChars), 1u) << "an expression changes nothing";
  // Its value is what its stack holds: its own argument.
  EXPECT_EQ(Call(locase, {S("x")}, true).second, "x");
  Type("@system.locase{0}");
  EXPECT_EQ(Cell(cell::AltChars), 0u);
  // 7 is stored as 1: the cell holds a switch, not the argument itself.
  Type("@system.locase{mode=7}");
  EXPECT_EQ(Cell(cell::AltChars), 1u);
  Type("@system.locase{}");
  EXPECT_EQ(Cell(cell::AltChars), 0u);
}

TEST_F(TextLookTest, ShadeTakesThreeBitsForNewTextOnly) {
  Paint(0, 0, 15, 0);
  PlusShade shade;
  // Only the low three bits count: 9 is 8 + 1, so the shade becomes 1.
  EXPECT_EQ(Call(shade, {N("9")}).second, "0");
  EXPECT_EQ(Text().Shade, 1u);
  Call(shade, {N("5")}, true);
  EXPECT_EQ(Text().Shade, 1u) << "an expression changes nothing";
  Paint(2, 0, 15, 0);
  EXPECT_EQ(At(2, 0).Shade, 1u);
  EXPECT_EQ(At(0, 0).Shade, 0u);
}

TEST_F(TextLookTest, PaletteEntriesChangeOnTheirLayersOnly) {
  const types::VideoColor dhr = Entry("DHR1", 3), xgr = Entry("XGR1", 3);
  PlusPaletteRGBA rgba;
  EXPECT_EQ(Call(rgba, {N("3"), N("255"), N("0"), N("0")}).second, "0");
  for (const char* id : {"LOGR", "DLGR", "HGR1", "HGR2"}) {
    const types::VideoColor c = Entry(id, 3);
    EXPECT_EQ(c.Red, 255) << id;
    EXPECT_EQ(c.Green, 0) << id;
    EXPECT_EQ(c.Blue, 0) << id;
    EXPECT_EQ(c.Alpha, 255) << id;
  }
  EXPECT_EQ(Entry("DHR1", 3).ToUintRGBA(), dhr.ToUintRGBA());
  EXPECT_EQ(Entry("XGR1", 3).ToUintRGBA(), xgr.ToUintRGBA());

  // Components keep their low 8 bits; entry 11 of the hi-res palettes is entry 3.
  EXPECT_EQ(Call(rgba, {N("11"), N("256"), N("1"), N("513"), N("128")}, true).second, "0");
  // 256 has 0 in its low byte, and 513, which is 2 * 256 + 1, has 1. The hi-res palettes wrap at
  // 8, so 11 lands on 11 - 8 = 3, while LOGR with 16 entries uses entry 11 itself.
  EXPECT_EQ(Entry("LOGR", 11).Blue, 1);
  EXPECT_EQ(Entry("HGR1", 3).Red, 0);
  EXPECT_EQ(Entry("HGR1", 3).Alpha, 128);
  const uint32_t before = Entry("LOGR", 0).ToUintRGBA();
  // The remainder of -16 by 16 is 0, so a sign check made only after the division would let this
  // call change entry 0.
  Call(rgba, {N("-16"), N("1"), N("2"), N("3")});
  EXPECT_EQ(Entry("LOGR", 0).ToUintRGBA(), before) << "a negative colour selects nothing";
  EXPECT_EQ(Call(rgba, {N("1"), N("2"), N("3")}).first.Text(), "Function BGCOLOR expects at least 4 parameter(s).");
}

TEST_F(TextLookTest, OffsetsReachEveryBitmapLayer) {
  PlusPaletteOffset offset;
  const struct {
    const char* c;
    const char* o;
    std::vector<std::pair<const char*, int>> entries;  // layer, entry
    // The word is 0x8000 plus the offset taken as a signed byte: 200 becomes 200 - 256 = -56. The
    // colour wraps by each layer's own palette size, so 20 is entry 4 of LOGR and HGR2 but entry
    // 20 of XGR1, which has 24. 2147483648 is one past the largest signed 32-bit int and must
    // still count as positive; its remainder by 24 is 8.
    uint64_t want;
  } cases[] = {
      {.c = "5", .o = "200", .entries = {{"LOGR", 5}, {"DLGR", 5}, {"HGR1", 5}, {"HGR2", 5}, {"DHR1", 5},
                                          {"DHR2", 5}, {"XGR1", 5}, {"XGR2", 5}},
       .want = 0x8000 - 56},
      {.c = "9", .o = "-3", .entries = {{"LOGR", 9}, {"HGR1", 1}, {"XGR2", 9}}, .want = 0x8000 - 3},
      {.c = "20", .o = "7", .entries = {{"LOGR", 4}, {"HGR2", 4}, {"XGR1", 20}}, .want = 0x8000 + 7},
      {.c = "2147483648", .o = "1", .entries = {{"DLGR", 0}, {"HGR1", 0}, {"XGR1", 2147483648 % 24}},
       .want = 0x8000 + 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Call(offset, {N(c.c), N(c.o)}, true).second, "0") << c.c;
    for (const auto& [id, k] : c.entries) EXPECT_EQ(OffsetWord(id, k), c.want) << c.c << " " << id;
  }
  // Entry 15 is where -1 would land if it wrapped round the 16 entries.
  const uint64_t before = OffsetWord("LOGR", 15);
  Call(offset, {N("-1"), N("9")});
  EXPECT_EQ(OffsetWord("LOGR", 15), before);
}

TEST_F(TextLookTest, ColourRotationStaysInsideItsRange) {
  const struct {
    const char* low;
    const char* high;
    const char* change;
    // A colour moves by the change modulo the number of colours in the range. From 4 to 7 that
    // number is 4, so -9 acts as +3: 4 goes to 7, and 7 goes to 4 + (3 + 3) % 4 = 6. Colours
    // outside the range stay, and a low above the high moves nothing. The last row's span does not
    // fit a signed 64-bit number, yet 0 still goes to 1.
    std::vector<std::pair<uint64_t, uint64_t>> moves;  // index before, after
  } cases[] = {
      {"1", "15", "1", {{1, 2}, {14, 15}, {15, 1}, {0, 0}}},
      {"4", "7", "-1", {{4, 7}, {5, 4}, {3, 3}, {8, 8}}},
      {"4", "7", "-9", {{4, 7}, {7, 6}}},
      {"4", "7", "4294967297", {{4, 5}}},
      {"8", "2", "1", {{5, 5}, {8, 8}}},
      {"-2147483649", "9223372036854775807", "1", {{0, 1}}},
  };
  for (const auto& c : cases) {
    // Foreground and background get the same index, so one expected value checks both; two columns
    // between samples keep a wide character off the next one.
    for (size_t i = 0; i < c.moves.size(); i++) Paint(static_cast<int>(2 * i), 4, c.moves[i].first, c.moves[i].first);
    PlusRotPal rot;
    EXPECT_EQ(Call(rot, {N(c.low), N(c.high), N(c.change)}, true).second, "0") << c.change;
    for (size_t i = 0; i < c.moves.size(); i++) {
      EXPECT_EQ(At(static_cast<int>(2 * i), 4).Foreground, c.moves[i].second) << c.low << ".." << c.high << " " << c.change;
      EXPECT_EQ(At(static_cast<int>(2 * i), 4).Background, c.moves[i].second) << c.low << ".." << c.high << " " << c.change;
    }
  }

  // Fifteen steps round 1 to 15 bring every cell back, big characters included.
  Text().Font = 5;
  // The foreground runs up while the background runs down, so each index from 0 to 15 is tried in
  // both places; 0 lies outside the range and must stay put.
  for (int i = 0; i < 16; i++) Paint(4 * i, 20, static_cast<uint64_t>(i), static_cast<uint64_t>(15 - i));
  std::vector<uint64_t> before;
  for (int y = 0; y < 48; y++)
    for (int x = 0; x < 80; x++) before.push_back(Text().GetValueXY(x, y));
  for (int i = 0; i < 15; i++) Type("@font.colrot{1,15,1}");
  std::vector<uint64_t> after;
  for (int y = 0; y < 48; y++)
    for (int x = 0; x < 80; x++) after.push_back(Text().GetValueXY(x, y));
  EXPECT_EQ(after, before);
  // The bar marks the end of a 40-column row, where the message wraps.
  EXPECT_EQ(Output("@font.colrot{1,2}"), "?FUNCTION CGCOLOR EXPECTS AT LEAST 3 PAR|AMETER(S).");
}

}  // namespace
}  // namespace kestrodyn::plus
