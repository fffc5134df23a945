// The text window and cursor commands, the pixel-text commands and the text box: what each changes on the slot's
// text screen and pen, the same in both forms where the commands say so, and windows outside the grid that keep
// every write inside the text block.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/dialect/plus/plus_add_window.h"
#include "core/dialect/plus/plus_draw_box.h"
#include "core/dialect/plus/plus_hide_cursor.h"
#include "core/dialect/plus/plus_pop_cursor.h"
#include "core/dialect/plus/plus_push_cursor.h"
#include "core/dialect/plus/plus_show_cursor.h"
#include "core/dialect/plus/plus_text_draw_color.h"
#include "core/dialect/plus/plus_text_draw_pos.h"
#include "core/dialect/plus/plus_text_draw_print.h"
#include "core/dialect/plus/plus_use_window.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/hardware/apple2helpers/graphics_text.h"
#include "core/hires/hgr_screen.h"
#include "core/types/layer_record_mapped.h"
#include "plus_fixture.h"

namespace kestrodyn::plus {
namespace {

using testing::N;
using testing::S;

class TextWindowTest : public testing::PlusFixture {
 protected:
  types::TextBuffer& T() { return apple2helpers::TEXT(*ent); }
  std::tuple<int, int, int, int> Window() { return {T().SX, T().SY, T().EX, T().EY}; }
  std::pair<int, int> Cursor() { return {T().CX, T().CY}; }
  // The global address of a word of the text block, which lies in four pieces of 1024 words.
  int64_t TextWord(int word) {
    auto [layer, found] = ent->GetHUDLayerByID("TEXT");
    EXPECT_TRUE(found);
    return memory::MemoryMap::MEMBASE(0) + static_cast<int64_t>(layer->GetBlock(word / 1024).first) + word % 1024;
  }
};

TEST_F(TextWindowTest, WindowsByExactName) {
  Type("@window.add{name=\"Left\",sx=0,sy=0,ex=39,ey=47}");
  EXPECT_EQ(Window(), std::make_tuple(0, 0, 79, 47)) << "adding does not use it";
  Type("@window.use{name=\"LEFT\"}");
  EXPECT_EQ(Window(), std::make_tuple(0, 0, 79, 47)) << "names are exact";
  Type("@window.use{name=\"never\"}");
  EXPECT_EQ(Window(), std::make_tuple(0, 0, 79, 47));
  apple2helpers::Gotoxy(*ent, 60, 30);
  EXPECT_EQ(Output("@window.use{name=\"Left\"}"), "");
  EXPECT_EQ(Window(), std::make_tuple(0, 0, 39, 47));
  EXPECT_EQ(Cursor(), std::make_pair(0, 0)) << "Output homes the cursor; use leaves it inside";
  // A cursor outside the window chosen moves in: to its first column, and to its first row when below it.
  apple2helpers::SetRealCursorPos(*ent, 60, 30);
  Type("@window.use{name=\"Left\"}");
  EXPECT_EQ(Cursor(), std::make_pair(0, 30));
  Type("@window.add{name=\"Top\",sx=10,sy=0,ex=69,ey=9}:@window.use{name=\"Top\"}");
  EXPECT_EQ(Cursor(), std::make_pair(10, 0));
  EXPECT_EQ(mm->ReadGlobal(TextWord(types::TextBuffer::kCursorX)), 10u) << "the renderer sees it there";
  Type("@window.use{}");
  EXPECT_EQ(Cursor(), std::make_pair(10, 0)) << "inside the whole grid it stays";
  Type("@window.use{name=\"Left\"}");
  // A second add replaces the bounds; the defaults redefine DEFAULT as the whole grid.
  Type("@window.add{\"Left\",2,3,20,30}:@window.use{\"Left\"}");
  EXPECT_EQ(Window(), std::make_tuple(2, 3, 20, 30));
  Type("@window.add{name=\"DEFAULT\",ex=10}:@window.use{}");
  EXPECT_EQ(Window(), std::make_tuple(0, 0, 10, 47));
  Type("@window.add{}:@window.use{}");
  EXPECT_EQ(Window(), std::make_tuple(0, 0, 79, 47));
  // As values they change nothing and give the empty text.
  EXPECT_EQ(Eval("@window.add{\"Left\",1,1,5,5}").first->Content, "");
  EXPECT_EQ(Eval("@window.use{\"Left\"}").first->Content, "");
  EXPECT_EQ(T().Windows.at("Left").EX, 20);
  EXPECT_EQ(Window(), std::make_tuple(0, 0, 79, 47));
}

TEST_F(TextWindowTest, WindowOfTwentyCharacters) {
  Type("@window.add{name=\"L\",sx=0,sy=0,ex=39,ey=47}:@window.use{name=\"L\"}");
  Type("HOME:PRINT \"ABCDEFGHIJKLMNOPQRSTUVWXYZ1234\"");
  const std::vector<std::string> rows = Screen();
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[0], "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(rows[1], "UVWXYZ1234");
  for (int y = 0; y < 48; y++)
    for (int x = 40; x < 80; x++) {
      auto r = T().RuneAt(x, y);
      EXPECT_TRUE(!r.Ok() || *r == ' ') << x << "," << y;
    }
}

TEST_F(TextWindowTest, WindowsOutsideTheGridKeepWritesInTheTextBlock) {
  // What a run writes: the words of the grid's cells and the control words, and whatever the slot writes beside
  // the screen (zero page and the like) with an ordinary window.
  std::set<int64_t> allowed;
  for (int y = 0; y < types::TextBuffer::kRows; y++)
    for (int x = 0; x < types::TextBuffer::kColumns; x++)
      allowed.insert(TextWord(types::TextBuffer::GetOffsetXY(x, y)));
  for (int w = types::TextBuffer::kFontColors; w < types::TextBuffer::kWords; w++) allowed.insert(TextWord(w));
  auto run = [&](const std::string& bounds) {
    Type("TEXT:HOME");
    std::set<int64_t> written;
    mm->SetCallback([&](int, int64_t g, uint64_t) { written.insert(g); }, 0);
    Type("@window.add{\"W\"," + bounds + "}:@window.use{\"W\"}");
    Type("FOR I=1 TO 30:PRINT \"THE QUICK BROWN FOX JUMPS OVER\";:NEXT:PRINT:HTAB 3:PRINT \"X\"");
    Type("@system.textbox{content=\"INSIDE\"}:HOME:CALL -958");
    mm->SetCallback(nullptr, 0);
    return written;
  };
  for (int64_t g : run("0,0,79,47")) allowed.insert(g);
  for (const char* bounds : {"200,300,250,310", "-5,-5,-1,-1", "70,0,300,47", "0,0,79,-5", "40,30,10,5",
                             "-2e9,0,2e9,47", "0,0,1e12,1e12", "79,47,79,47"}) {
    std::vector<int64_t> stray;
    for (int64_t g : run(bounds))
      if (!allowed.contains(g)) stray.push_back(g);
    EXPECT_TRUE(stray.empty()) << bounds << ": " << stray.size() << " stray writes, the first at " << std::hex
                               << stray.front();
    const auto [sx, sy, ex, ey] = Window();
    EXPECT_TRUE(sx >= 0 && ex <= 79 && sy >= 0 && ey <= 47) << bounds;
  }
}

TEST_F(TextWindowTest, CursorStackAndVisibility) {
  apple2helpers::SetRealCursorPos(*ent, 10, 4);
  Type("@cursor.push{}");
  apple2helpers::SetRealCursorPos(*ent, 20, 6);
  Type("@cursor.push{}");
  apple2helpers::SetRealCursorPos(*ent, 30, 8);
  Type("@cursor.pop{}");
  EXPECT_EQ(Cursor(), std::make_pair(20, 6));
  Type("@cursor.pop{}");
  EXPECT_EQ(Cursor(), std::make_pair(10, 4));
  Type("@cursor.pop{}");
  EXPECT_EQ(Cursor(), std::make_pair(10, 4)) << "an empty stack is left alone";

  const int64_t flags = TextWord(types::TextBuffer::kFlags);
  int writes = 0;
  mm->SetCallback([&](int, int64_t g, uint64_t) { writes += g == flags; }, 0);
  PlusHideCursor hide;
  PlusShowCursor show;
  apple2helpers::TextShowCursor(*ent);
  writes = 0;
  Call(hide, {});
  EXPECT_NE(mm->ReadGlobal(flags) & types::TextBuffer::kCursorHidden, 0u);
  Call(hide, {});
  EXPECT_EQ(writes, 1) << "a hidden cursor is not hidden again";
  Call(show, {});
  Call(show, {});
  EXPECT_EQ(writes, 2);
  EXPECT_EQ(mm->ReadGlobal(flags) & types::TextBuffer::kCursorHidden, 0u);
  mm->SetCallback(nullptr, 0);

  // As values: the empty text and no change.
  PlusPushCursor push;
  PlusPopCursor pop;
  for (CursorCommand* fn : std::initializer_list<CursorCommand*>{&push, &pop, &hide})
    EXPECT_EQ(Call(*fn, {}, true).second, "") << fn->GetName();
  EXPECT_TRUE(T().CStack.empty());
  EXPECT_EQ(mm->ReadGlobal(flags) & types::TextBuffer::kCursorHidden, 0u);
}

TEST_F(TextWindowTest, PixelTextPenAndPrint) {
  apple2helpers::SetPixelTextPen(0, {});
  // Only on a text screen: nothing is drawn and the pen stays, the result is 1 all the same.
  EXPECT_EQ(Output("PRINT @textdraw.print{\"A\"}"), "1");
  EXPECT_EQ(apple2helpers::GetPixelTextPen(0).Y, 1);

  Type("HGR:HCOLOR=0:HPLOT 0,0");
  auto& screen = dynamic_cast<hires::HGRScreen&>(*apple2helpers::GETGFX(*ent, "HGR1")->HControl);
  screen.Clear(0);
  Type("@textdraw.pos{10,20}:@textdraw.color{11}:@textdraw.width{2}:@textdraw.height{3}:@textdraw.inverse{5}");
  apple2helpers::PixelTextPen pen = apple2helpers::GetPixelTextPen(0);
  EXPECT_EQ(std::make_tuple(pen.X, pen.Y, pen.Color, pen.Width, pen.Height, pen.Inverse),
            std::make_tuple(10, 20, 11, 2, 3, true));
  // Wrong counts change nothing and show nothing.
  PlusTextDrawPos pos;
  PlusTextDrawColor color;
  EXPECT_EQ(Call(pos, {N("1")}), std::make_pair(Error(), std::string("1")));
  EXPECT_EQ(Call(color, {N("1"), N("2")}), std::make_pair(Error(), std::string("2")));
  EXPECT_EQ(Output("@textdraw.pos{1}:@textdraw.color{1,2}:@textdraw.print{1,2}"), "");
  EXPECT_EQ(apple2helpers::GetPixelTextPen(0).X, 10);
  EXPECT_EQ(apple2helpers::GetPixelTextPen(0).Color, 11);

  Type("@textdraw.inverse{0}:@textdraw.print{\"\"}");
  EXPECT_EQ(apple2helpers::GetPixelTextPen(0).Y, 20 + 8 * 3) << "empty text still moves down a line";
  PlusTextDrawPrint print;
  EXPECT_EQ(Call(print, {S("I")}, true).second, "1") << "as a value it draws too";
  EXPECT_EQ(apple2helpers::GetPixelTextPen(0).Y, 20 + 16 * 3);
  EXPECT_EQ(screen.ColorAt(10 + 2 * 3, 44 + 3), 7) << "colour 11 is colour 3 in hi-res";
}

TEST_F(TextWindowTest, HugePixelTextPlotsOnlyTheScreen) {
  Type("HGR");
  auto [layer, found] = ent->GetGFXLayerByID("HGR1");
  ASSERT_TRUE(found);
  const auto block = layer->GetBlock(0);
  const auto base = static_cast<int64_t>(block.first), end = static_cast<int64_t>(block.first + block.second);
  ASSERT_EQ(layer->GetNumBlocks(), 1u);
  apple2helpers::SetPixelTextPen(0, {.X = 0, .Y = 0});
  std::vector<int64_t> stray;
  mm->SetCallback(
      [&](int, int64_t g, uint64_t) {
        if (g < base || g >= end) stray.push_back(g);
      },
      0);
  PlusTextDrawPrint print;
  apple2helpers::SetPixelTextPen(0, {.Width = 1'000'000, .Height = 1'000'000, .X = 0, .Y = 0});
  EXPECT_EQ(Call(print, {S("AM")}).second, "1");
  mm->SetCallback(nullptr, 0);
  EXPECT_TRUE(stray.empty()) << stray.size();
  EXPECT_EQ(apple2helpers::GetPixelTextPen(0).Y, 8'000'000);
}

TEST_F(TextWindowTest, TextBoxes) {
  // Whether every character of the area is a blank of the box (cells left empty read 0).
  auto spaces = [&](int sx, int sy, int ex, int ey) {
    for (int y = sy; y <= ey; y += T().FontH())
      for (int x = sx; x <= ex; x += T().FontW())
        if (T().GetValueXY(x, y) == 0) return false;
    return true;
  };
  apple2helpers::TEXT40(*ent);
  for (int y = 0; y < 48; y++)
    for (int x = 0; x < 80; x++) T().PutValueXY(x, y, 0);
  Type("@system.textbox{}");
  EXPECT_TRUE(spaces(0, 0, 79, 47)) << "40 by 24 characters of 2 by 2 cells fill the grid";
  apple2helpers::TEXT80(*ent);
  for (int y = 0; y < 48; y++)
    for (int x = 0; x < 80; x++) T().PutValueXY(x, y, 0);
  Type("@system.textbox{}");
  EXPECT_TRUE(spaces(0, 0, 39, 47));
  EXPECT_EQ(T().GetValueXY(40, 0), 0u) << "the 80-column size covers the left half";

  // A box past the grid is not drawn at all.
  for (const char* box : {"x=41,w=40", "y=1,h=48", "x=-1", "w=1e12", "x=1e12,w=-1e12"}) {
    for (int y = 0; y < 48; y++)
      for (int x = 0; x < 80; x++) T().PutValueXY(x, y, 0);
    Type(std::string("@system.textbox{") + box + "}");
    EXPECT_FALSE(spaces(0, 0, 0, 0)) << box;
    EXPECT_FALSE(spaces(79, 47, 79, 47)) << box;
  }

  // Content is written inside; window 1 leaves the box as the window, the cursor at its top left. Characters of
  // the 80-column size are 1 by 2 cells.
  apple2helpers::SetRealCursorPos(*ent, 0, 40);
  Type("@system.textbox{2,3,10,4,\"HELLO\",1,0}");
  EXPECT_EQ(T().RuneAt(2, 6).Ok() ? *T().RuneAt(2, 6) : 0, 'H');
  EXPECT_EQ(types::decodePackedCharLegacy(T().GetValueXY(11, 8)).Character, 0x421) << "the shadow";
  EXPECT_EQ(Window(), std::make_tuple(0, 0, 79, 47));
  EXPECT_EQ(Cursor(), std::make_pair(0, 40));
  Type("@system.textbox{x=2,y=3,w=10,h=4,content=\"HI\",window=1}");
  EXPECT_EQ(Window(), std::make_tuple(2, 6, 11, 13));
  EXPECT_EQ(Cursor(), std::make_pair(2, 6));
  PlusDrawBox box;
  EXPECT_EQ(Call(box, {}, true).second, "");
}

}  // namespace
}  // namespace kestrodyn::plus
