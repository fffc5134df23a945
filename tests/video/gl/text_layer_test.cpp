#include "video/text_layer.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "core/types/packed_char.h"
#include "layer_fixture.h"
#include "support/assert_ok.h"
#include "support/test_paths.h"
#include "vantor/texture.h"
#include "video/font/decal_font.h"

namespace kestrodyn::video {
namespace {

using testing::Block;
using testing::StepClock;
using testing::Map;
using testing::Record;

constexpr int kTextBase = 0x80000;

struct TextLayerTest : ::testing::Test {
  std::unique_ptr<vantor::Window> win = testing::OrthoWindow(SW, SH);
  StepClock clock{1'000'000'000};
  std::shared_ptr<types::LayerSpecMapped> spec = Record(0xB9F6B, "TEXT", types::LayerFormat(1), 80, 48);
  memory::MemoryControlBlock block = Block("TEXT", kTextBase, kTextBlockWords);

  std::unique_ptr<TextLayer> Make(int w = 80, int h = 48) {
    auto t = NewTextLayer(w, h, SW, SH, block, spec, &clock);
    EXPECT_OK(t) << (t.Ok() ? "" : t.Err().Text());
    if (!t.Ok()) return nullptr;
    (*t)->Format = types::LayerFormat(1);
    (*t)->clipboard = nullptr;
    return std::move(*t);
  }
  void Frame(TextLayer& t) {
    t.Fetch();
    t.Changed = true;
    t.Update();
  }
  void Put(int word, uint64_t v) { block.Write(word, v); }
};

uint64_t Char40(int c) { return types::encodePackedCharLegacy(c, types::AttrNormal, 15, 0, 0, 2, 2, false); }

TEST_F(TextLayerTest, HelloMatchesGoldenAndFontDots) {
  spec->SetSubFormat(types::LayerSubFormat(3));  // 40 x 24 from the first text page
  const std::string hello = "HELLO";
  for (size_t i = 0; i < hello.size(); i++) Put(static_cast<int>(i), Char40(hello[i]));
  Put(kTextFlags, kFlagCursorHidden);
  auto t = Make();
  ASSERT_TRUE(t);
  Frame(*t);
  glClear(GL_COLOR_BUFFER_BIT);
  t->Render();
  const std::vector<uint8_t> px = testing::ReadWindow(SW, SH);
  auto lit = [&](int x, int y) {
    const uint8_t* p = &px[(static_cast<size_t>(y) * SW + x) * 3];
    return p[0] > 128 && p[1] > 128 && p[2] > 128;
  };
  // Lit pixels only inside the five 28 x 16 cells.
  int outside = 0;
  for (int y = 0; y < SH; y++)
    for (int x = 0; x < SW; x++)
      if ((x >= 5 * 28 || y >= 16) && lit(x, y)) outside++;
  EXPECT_EQ(outside, 0);
  // Every dot of the sheet shows as a lit 4 x 2 area, every clear dot as dark.
  auto font = font::NewDecalFont({{32, 288, "fonts/Zu21Normal_0.png"}}, 1, 1, 7, 8, 1, 0);
  ASSERT_OK(font);
  for (size_t k = 0; k < hello.size(); k++) {
    for (const font::DecalPoint& d : (*font)->GlyphsN.at(hello[k]))
      EXPECT_TRUE(lit(static_cast<int>(k) * 28 + d.X * 4 + 1, d.Y * 2 + 1)) << hello[k] << " " << d.X << "," << d.Y;
    for (const font::DecalPoint& d : (*font)->GlyphsI.at(hello[k]))
      EXPECT_FALSE(lit(static_cast<int>(k) * 28 + d.X * 4 + 1, d.Y * 2 + 1)) << hello[k] << " " << d.X << "," << d.Y;
  }
  // The golden picture of the cells, with a tolerance for the rasteriser.
  const std::string golden = std::string(kestrodyn::testing::SourceDir()) + "/tests/video/golden/hello40.png";
  constexpr int gw = 5 * 28 + 4, gh = 16 + 4;
  std::vector<uint8_t> crop(static_cast<size_t>(gw) * gh * 3);
  for (int y = 0; y < gh; y++) std::copy_n(&px[static_cast<size_t>(y) * SW * 3], gw * 3, &crop[static_cast<size_t>(y) * gw * 3]);
  if (std::getenv("KESTRODYN_WRITE_GOLDEN")) stbi_write_png(golden.c_str(), gw, gh, 3, crop.data(), gw * 3);
  std::ifstream in(golden, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto want = font::DecodePNG(bytes);
  ASSERT_OK(want) << "missing " << golden;
  ASSERT_EQ(want->W, gw);
  ASSERT_EQ(want->H, gh);
  int differ = 0;
  for (size_t p = 0; p < crop.size() / 3; p++)
    for (int c = 0; c < 3; c++)
      if (std::abs(int{crop[p * 3 + c]} - int{want->RGBA[p * 4 + c]}) > 24) differ++;
  EXPECT_LE(differ, static_cast<int>(crop.size() / 200)) << "pixels away from the golden picture";
}

// A layer nobody draws holds no picture and no texture; the first pass makes both with one upload, and a layer
// drawn before any pass shows its clear picture.
TEST_F(TextLayerTest, ThePictureIsMadeByTheFirstPass) {
  Put(0, Char40('A'));
  Put(kTextFlags, kFlagCursorHidden);
  auto t = Make();
  ASSERT_TRUE(t);
  EXPECT_FALSE(t->ScreenTex);
  EXPECT_TRUE(t->Bitmap.Pix.empty());
  EXPECT_TRUE(t->TakeDamage().Empty());
  Frame(*t);
  ASSERT_TRUE(t->ScreenTex);
  EXPECT_EQ(t->d.Texture, t->ScreenTex);
  EXPECT_EQ(t->Uploads, 1);
  EXPECT_FALSE(t->Blank);
  EXPECT_EQ(t->TakeDamage(), t->Bitmap.Bounds());

  auto unseen = Make();
  ASSERT_TRUE(unseen);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  unseen->Render();
  ASSERT_TRUE(unseen->ScreenTex);
  EXPECT_TRUE(unseen->Blank);
  const std::vector<uint8_t> px = testing::ReadWindow(SW, SH);
  EXPECT_TRUE(std::all_of(px.begin(), px.end(), [](uint8_t v) { return v == 0; }));
}

// The spare is made in two parts and taken whole by the first layer that draws; that layer shows what a layer
// making its own picture shows, text or none, and the next layer makes its own.
TEST_F(TextLayerTest, TheFirstLayerDrawnTakesTheSparePicture) {
  Put(kTextFlags, kFlagCursorHidden);
  auto shown = [&](TextLayer& t) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    t.Render();
    return testing::ReadWindow(SW, SH);
  };
  for (const bool text : {true, false}) {
    SCOPED_TRACE(text ? "text" : "no text");
    Put(0, text ? Char40('A') : 0);
    auto own = Make();
    ASSERT_TRUE(own);
    Frame(*own);
    const std::vector<uint8_t> want = shown(*own);

    SparePicture spare;
    EXPECT_TRUE(spare.MakePart());
    auto early = Make();
    ASSERT_TRUE(early);
    early->Spare = &spare;
    Frame(*early);
    EXPECT_TRUE(spare.MakePart()) << "half a spare is not taken";
    EXPECT_FALSE(spare.MakePart());

    auto t = Make();
    ASSERT_TRUE(t);
    t->Spare = &spare;
    Frame(*t);
    ASSERT_TRUE(t->ScreenTex);
    EXPECT_EQ(t->d.Texture, t->ScreenTex);
    EXPECT_EQ(t->Uploads, 1);
    EXPECT_EQ(t->Blank, !text);
    EXPECT_EQ(shown(*t), want);
    accelimage::RGBAImage left;
    std::shared_ptr<vantor::Texture> leftTex;
    EXPECT_FALSE(spare.Take(left, leftTex)) << "the layer took it";
    EXPECT_FALSE(spare.MakePart()) << "a taken spare is not made again";

    auto next = Make();
    ASSERT_TRUE(next);
    next->Spare = &spare;
    Frame(*next);
    ASSERT_TRUE(next->ScreenTex);
    EXPECT_NE(next->ScreenTex, t->ScreenTex);
    EXPECT_EQ(shown(*next), want);
  }
}

TEST_F(TextLayerTest, UnchangedPassUploadsNothingAndRefreshBitClears) {
  Put(0, Char40('A'));
  auto t = Make();
  ASSERT_TRUE(t);
  Put(kTextFlags, kFlagCursorHidden);
  Frame(*t);
  const int64_t uploads = t->Uploads, drawn = t->UnitsDrawn;
  Frame(*t);
  EXPECT_EQ(t->Uploads, uploads);
  EXPECT_EQ(t->UnitsDrawn, drawn);
  // A changed word redraws its unit alone.
  Put(baseOffsetVrim(2, 0), Char40('B'));
  Frame(*t);
  EXPECT_EQ(t->Uploads, uploads + 1);
  EXPECT_EQ(t->UnitsDrawn, drawn + 1);
  // The redraw bit redraws every unit once and reads back clear.
  Put(kTextFlags, kFlagCursorHidden | kFlagRedraw);
  Frame(*t);
  EXPECT_EQ(t->UnitsDrawn, drawn + 1 + 80 * 48);
  EXPECT_EQ(block.Read(kTextFlags), kFlagCursorHidden);
}

// Changes upload only the cells drawn, yet the texture always holds the whole picture; a picture with no
// opaque pixel is known to be blank.
TEST_F(TextLayerTest, PartialUploadsKeepTheTextureWholeAndBlankFollows) {
  auto t = Make();
  ASSERT_TRUE(t);
  Put(kTextFlags, kFlagCursorHidden);
  auto texture = [&] {
    std::vector<uint8_t> px(static_cast<size_t>(SW) * SH * 4);
    t->ScreenTex->Bind();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
  };
  Frame(*t);
  EXPECT_TRUE(t->Blank);
  struct Step {
    int x, y, c;
    bool blank;
  } steps[] = {{0, 0, 'A', false}, {39, 23, 'Z', false}, {0, 0, ' ', false}, {39, 23, ' ', true}, {10, 5, 'Q', false}};
  for (const Step& s : steps) {
    const int64_t uploads = t->Uploads;
    Put(baseOffsetVrim(2 * s.x, 2 * s.y), Char40(s.c));
    Frame(*t);
    EXPECT_EQ(t->Uploads, uploads + 1) << s.x << "," << s.y;
    EXPECT_EQ(t->Blank, s.blank) << s.x << "," << s.y;
    EXPECT_TRUE(texture() == t->Bitmap.Pix) << s.x << "," << s.y;
  }
}

TEST_F(TextLayerTest, CursorBlinksWithTheClock) {
  auto t = Make();
  ASSERT_TRUE(t);
  Put(kCursorX, 4);
  Put(kCursorY, 2);
  t->Fetch();
  // Off for 251 ms and on for 249 of every 500.
  struct Case {
    int64_t ms;
    bool on;
  } cases[] = {{1000, false}, {1250, false}, {1251, true}, {1499, true}, {1500, false}, {1751, true}};
  for (const Case& c : cases) {
    clock.now = c.ms * 1'000'000;
    t->CursorChanged();
    EXPECT_EQ(t->CursorOn, c.on) << c.ms;
  }
  // Only a phase change starts a pass.
  clock.now = 2'000'000'000;
  t->Update();
  const int64_t drawn = t->UnitsDrawn;
  clock.now = 2'100'000'000;
  t->Update();
  EXPECT_EQ(t->UnitsDrawn, drawn);
  clock.now = 2'300'000'000;
  t->Update();
  EXPECT_GT(t->UnitsDrawn, drawn);
  EXPECT_TRUE(t->CursorOn);
}

// A 40-column screen full of text seen through the four-line strip of a mixed screen: the units outside are
// blanked, each on its own, so the covered units of the characters just above the strip (words 0xFFFFFFFF, whose
// decoded size is 8 x 8) do not wipe the strip's text drawn before them.
TEST_F(TextLayerTest, BoundsOverAScreenOfTextKeepTheTextInsideAndBlankTheRest) {
  for (int y = 0; y < 48; y += 2)
    for (int x = 0; x < 80; x += 2) {
      Put(baseOffsetVrim(x, y), Char40('A' + (y / 2) % 26));
      for (const auto& [dx, dy] : {std::pair{1, 0}, {0, 1}, {1, 1}})
        Put(baseOffsetVrim(x + dx, y + dy), types::cmFilled);
    }
  Put(kTextFlags, kFlagCursorHidden);
  constexpr int kStripTop = 40, kRowPixels = SH / 48;
  const struct Case {
    const char* name;
    bool shownFullFirst = false;  // else the layer is new and its first pass has the strip's bounds
  } cases[] = {{.name = "a new layer"}, {.name = "a layer shown full, then mixed", .shownFullFirst = true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    spec->SetBounds(0, 0, 79, 47);
    auto t = Make();
    ASSERT_TRUE(t);
    if (c.shownFullFirst) Frame(*t);
    spec->SetBounds(0, kStripTop, 79, 47);
    t->NeedRefresh = true;  // as the front end does when the bounds change
    Frame(*t);
    auto opaque = [&](int x0, int y0, int x1, int y1) {
      int n = 0;
      for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++) n += t->Bitmap.Pix[t->Bitmap.PixOffset(x, y) + 3] != 0;
      return n;
    };
    EXPECT_EQ(opaque(0, 0, SW, kStripTop * kRowPixels), 0) << "text above the strip";
    std::string blank;
    for (int y = kStripTop; y < 48; y += 2)
      for (int x = 0; x < 80; x += 2)
        if (opaque(x * SW / 80, y * kRowPixels, (x + 2) * SW / 80, (y + 2) * kRowPixels) == 0)
          blank += " " + std::to_string(x) + "," + std::to_string(y);
    EXPECT_EQ(blank, "") << "characters of the strip without a glyph";
  }
}

TEST_F(TextLayerTest, RefusesSmallBlocksAndLargeGrids) {
  auto small = Block("TSML", kTextBase + 0x2000, 100);
  EXPECT_FALSE(NewTextLayer(80, 48, SW, SH, small, spec, &clock).Ok());
  EXPECT_FALSE(NewTextLayer(81, 48, SW, SH, block, spec, &clock).Ok());
  EXPECT_FALSE(NewTextLayer(80, 49, SW, SH, block, spec, &clock).Ok());
  EXPECT_FALSE(NewTextLayer(80, 48, SW, SH, memory::MemoryControlBlock{}, spec, &clock).Ok());
}

TEST_F(TextLayerTest, EmptyPaletteDrawsNothing) {
  (void)spec->SetPaletteSize(0);
  Put(0, Char40('A'));
  auto t = Make();
  ASSERT_TRUE(t);
  Frame(*t);
  EXPECT_EQ(t->UnitsDrawn, 0);
}

TEST(PokeToAscii, Table) {
  struct Case {
    uint64_t word;
    bool alt;
    int want;
  } cases[] = {
      {0x01, false, 0x41}, {0x21, false, 0x21}, {0x41, false, 0x41}, {0x41, true, 0x81}, {0x61, true, 0x61},
      {0x61, false, 0x21}, {0xC1, false, 0x41}, {0xE1, false, 0x61}, {0x1A0, false, 0x1A0}, {0x441, false, 0x441},
  };
  for (const Case& c : cases) EXPECT_EQ(PokeToAscii(c.word, c.alt), c.want) << std::hex << c.word;
}

}  // namespace
}  // namespace kestrodyn::video
