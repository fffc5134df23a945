#include "video/graphics_layer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "core/memory/memory_management_unit.h"
#include "core/hires/hgr_screen.h"
#include "core/settings/settings.h"
#include "core/types/vector.h"
#include "layer_fixture.h"
#include "support/assert_ok.h"
#include "vantor/texture.h"
#include "video/cube_plane.h"

namespace kestrodyn::video {
namespace {

using testing::Block;
using testing::Map;
using testing::Record;

constexpr int kW = 560, kH = 384;  // window: one hi-res pixel is 2 x 2 window pixels

struct GraphicsTest : ::testing::Test {
  std::unique_ptr<vantor::Window> win = testing::OrthoWindow(kW, kH);
  void SetUp() override {
    Map().IntSetVoxelDepth(0, static_cast<settings::VoxelDepth>(0));
    settings::DHGRMono = false;
  }
  std::unique_ptr<GraphicsLayer> Make(const std::shared_ptr<types::LayerSpecMapped>& spec, memory::MemoryControlBlock b,
                                      int w, int h) {
    auto g = NewGraphicsLayer(w, h, kW, kH, spec->GetFormat(), std::move(b), spec);
    EXPECT_OK(g) << (g.Ok() ? "" : g.Err().Text());
    return g.Ok() ? std::move(*g) : nullptr;
  }
  static void Poke(int addr, uint64_t v) { Map().WriteInterpreterMemorySilent(0, addr, v); }
  // Runs 6502 code placed at 0x300 until it reaches its BRK.
  static void Run(const std::vector<uint64_t>& code) {
    testing::Machine().Poke(0x300, code);
    auto cpu = mos6502::NewCore6502(&testing::Machine(), 0, 0, 0, 0x300, 0x20, 0x1FF);
    for (int i = 0; i < 1000 && Map().ReadInterpreterMemory(0, static_cast<int>(cpu->PC)) != 0; i++) cpu->FetchExecute();
  }
  std::array<uint8_t, 3> At(const std::vector<uint8_t>& px, int x, int y) {
    const uint8_t* p = &px[(static_cast<size_t>(y) * kW + x) * 3];
    return {p[0], p[1], p[2]};
  }
};

TEST_F(GraphicsTest, LoresNibblesAndDoubleLoresRotation) {
  auto spec = Record(0xBAF6B, "LOGR", types::LayerFormat(3), 40, 48);
  auto block = Block("LOGR", 0x400, 2048);
  Poke(0x400, 0x1F);
  auto g = Make(spec, block, 40, 48);
  ASSERT_TRUE(g);
  g->Update();
  EXPECT_EQ(g->PixelData[0], 15);
  EXPECT_EQ(g->PixelData[40], 1);
  EXPECT_TRUE(g->Changed);
  // Unchanged memory changes nothing.
  g->Fetch();
  g->Update();
  EXPECT_FALSE(g->Changed);

  auto dspec = Record(0xBB06B, "DLGR", types::LayerFormat(3), 80, 48);
  auto d = Make(dspec, block, 80, 48);
  ASSERT_TRUE(d);
  EXPECT_TRUE(d->DoubleRes);
  Poke(0x400 + 1024, 0x12);  // auxiliary page, column 0
  Poke(0x401, 0x12);         // main page, column 1
  d->Fetch();
  d->Update();
  EXPECT_EQ(d->PixelData[0], 4);       // even x: auxiliary, nibbles rotated
  EXPECT_EQ(d->PixelData[80], 2);
  EXPECT_EQ(d->PixelData[3], 2);       // odd x 3: main column 1 unrotated
  EXPECT_EQ(d->PixelData[80 + 3], 1);
  Poke(0x400, 0);
  Poke(0x401, 0);
  Poke(0x400 + 1024, 0);
}

TEST_F(GraphicsTest, HiresRowsFollow6502WritesAndBoundsShrink) {
  auto spec = Record(0xBAF6B, "HGR1", types::LayerFormat(5), 280, 192);
  auto block = Block("HGR1", 0x2000, 0x2000);
  auto g = Make(spec, block, 280, 192);
  ASSERT_TRUE(g);
  g->Update();
  // LDA #$7F; STA $2000 (row 0); STA $2400 (row 1); STA $2080 (row 8); STA $2028 (row 64); STA $2078 (no row); BRK
  Run({0xA9, 0x7F, 0x8D, 0x00, 0x20, 0x8D, 0x00, 0x24, 0x8D, 0x80, 0x20, 0x8D, 0x28, 0x20, 0x8D, 0x78, 0x20, 0x00});
  std::vector<int> marked;
  for (int y = 0; y < 192; y++)
    if (g->scanchanged->Rows[y].load()) marked.push_back(y);
  EXPECT_EQ(marked, (std::vector<int>{0, 1, 8, 64}));
  g->Fetch();
  g->Update();
  for (int y : {0, 1, 8, 64}) EXPECT_NE(g->PixelData[static_cast<size_t>(y) * 280 + 3], 0) << y;
  EXPECT_EQ(g->PixelData[2 * 280 + 3], 0);
  // A row no write touched is not decoded again, even when its memory changes behind the listener's back.
  Poke(0x2000 + 1024 * 2, 0x7F);
  g->Fetch();
  g->Update();
  EXPECT_EQ(g->PixelData[2 * 280 + 3], 0);
  // Shrinking the bounds clears what falls outside.
  spec->SetBounds(0, 0, 279, 0);
  g->Fetch();
  g->Update();
  EXPECT_NE(g->PixelData[3], 0);
  EXPECT_EQ(g->PixelData[280 + 3], 0);
  EXPECT_EQ(g->PixelData[2 * 280 + 3], 0);
  for (int a : {0x2000, 0x2400, 0x2080, 0x2028, 0x2078, 0x2800}) Poke(a, 0);
}

TEST_F(GraphicsTest, DoubleHiresInterleavesAuxiliaryFirst) {
  auto spec = Record(0xBB16B, "DHR1", types::LayerFormat(8), 560, 192);
  auto block = Block("DHR1", 0x4000, 0x4000);
  auto g = Make(spec, block, 560, 192);
  ASSERT_TRUE(g);
  g->Update();
  auto litIn = [&](int x0, int x1) {
    int n = 0;
    for (int x = x0; x < x1; x++) n += g->PixelData[static_cast<size_t>(x)] != 0;
    return n;
  };
  // The auxiliary byte of row 0 changes; the processor's write to the row's main byte marks the row.
  Poke(0x4000 + 0x2000, 0x7F);
  Map().WriteInterpreterMemory(0, 0x4000, 0);
  g->Fetch();
  g->Update();
  EXPECT_GT(litIn(0, 7), 0);
  EXPECT_EQ(litIn(14, 560), 0);
  // Now only the main byte: the dots move one byte to the right.
  Poke(0x4000 + 0x2000, 0);
  Map().WriteInterpreterMemory(0, 0x4000, 0x7F);
  g->Fetch();
  g->Update();
  EXPECT_EQ(litIn(0, 6), 0);
  EXPECT_GT(litIn(7, 14), 0);
  EXPECT_EQ(litIn(21, 560), 0);
  Poke(0x4000, 0);
}

TEST_F(GraphicsTest, RefusesBadSizesAndSmallPages) {
  auto spec = Record(0xBAF6B, "HGR1", types::LayerFormat(5), 280, 192);
  auto small = Block("HSML", 0x2000, 0x100);
  EXPECT_FALSE(NewGraphicsLayer(280, 192, kW, kH, types::LayerFormat(5), small, spec).Ok());
  auto block = Block("HGR1", 0x2000, 0x2000);
  for (auto [w, h] : {std::pair{0, 192}, std::pair{280, 0}, std::pair{561, 192}, std::pair{280, 193}})
    EXPECT_FALSE(NewGraphicsLayer(w, h, kW, kH, types::LayerFormat(5), block, spec).Ok()) << w << "x" << h;
  auto g = Make(spec, block, 280, 192);
  ASSERT_TRUE(g);
  // Plotting outside the layer changes nothing.
  g->Plot(-1, 0, 3);
  g->Plot(280, 191, 3);
  g->Line(-5, -5, 5, 5, 3);
  EXPECT_EQ(g->PixelData[0], 3);
  EXPECT_EQ(g->PixelData[5 * 280 + 5], 3);
  EXPECT_EQ(g->PixelData[191 * 280 + 279], 0);
  int key = static_cast<int>(g->GetHashKey(7, 9, 2));
  int x, y, z;
  g->GetPointFromHashKey(key, x, y, z);
  EXPECT_EQ(std::tie(x, y, z), std::make_tuple(7, 9, 2));
}

TEST_F(GraphicsTest, HiresPictureInDotVoxelAndRasterModes) {
  auto spec = Record(0xBAF6B, "HGR1", types::LayerFormat(5), 280, 192);
  auto block = Block("HGR1", 0x2000, 0x2000);
  // The top half white (colour 3), the bottom half black.
  for (int y = 0; y < 96; y++)
    for (int i = 0; i < 40; i++) Poke(0x2000 + hires::HGRLineStart(y) + i, 0x7F);
  struct Case {
    int sf;
    const char* name;
  } cases[] = {{0, "dots"}, {15, "voxels"}, {11, "raster"}};
  for (const Case& c : cases) {
    spec->SetSubFormat(types::LayerSubFormat(c.sf));
    auto g = Make(spec, block, 280, 192);
    ASSERT_TRUE(g);
    g->TransparentIndex = {0, 4};
    g->Fetch();
    g->Update();
    glClear(GL_COLOR_BUFFER_BIT);
    // Texturing on only for the planes: an unbound texture unit samples black.
    if (c.sf == 11)
      glEnable(GL_TEXTURE_2D);
    else
      glDisable(GL_TEXTURE_2D);
    g->Render();
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_BLEND);
    const std::vector<uint8_t> px = testing::ReadWindow(kW, kH);
    // Colour i of the record's palette is (17i, 17i, 255 - 17i); white dots are colour 3 or 7.
    for (auto [x, y] : {std::pair{140, 40}, std::pair{101, 81}}) {
      const int colour = g->PixelData[static_cast<size_t>(y) * 280 + x];
      EXPECT_TRUE(colour == 3 || colour == 7) << colour;
      auto p = At(px, x * 2 + 1, y * 2 + 1);
      EXPECT_NEAR(p[0], 17 * colour, 12) << c.name << " " << x << "," << y;
      EXPECT_NEAR(p[2], 255 - 17 * colour, 12) << c.name << " " << x << "," << y;
    }
    auto dark = At(px, 140 * 2 + 1, 150 * 2 + 1);
    EXPECT_EQ(dark[0] + dark[1] + dark[2], 0) << c.name;
    if (c.sf == 11) {
      EXPECT_EQ(g->NumTextures, 1);
      const int64_t uploads = g->Uploads;
      g->Fetch();
      g->Update();
      g->Render();
      EXPECT_EQ(g->Uploads, uploads) << "an unchanged frame uploads nothing";
    }
  }
  spec->SetSubFormat(types::LayerSubFormat(0));
  for (int y = 0; y < 96; y++)
    for (int i = 0; i < 40; i++) Poke(0x2000 + hires::HGRLineStart(y) + i, 0);
}

TEST_F(GraphicsTest, PlanesAreMadeOnlyForColoursDrawn) {
  // A slot that never draws graphics holds no plane bitmaps or textures, whatever its sub-format; a drawn colour
  // makes its own plane only.
  auto spec = Record(0xBAF6B, "HGR1", types::LayerFormat(5), 280, 192);
  auto block = Block("HGR1", 0x2000, 0x2000);
  for (int y = 0; y < 192; y++)
    for (int i = 0; i < 40; i++) Poke(0x2000 + hires::HGRLineStart(y) + i, 0);
  for (int sf : {10, 11}) {
    spec->SetSubFormat(types::LayerSubFormat(sf));
    auto g = Make(spec, block, 280, 192);
    ASSERT_TRUE(g);
    g->TransparentIndex = {0, 4};
    glEnable(GL_TEXTURE_2D);
    for (int frame = 0; frame < 2; frame++) {
      g->Fetch();
      g->Update();
      glClear(GL_COLOR_BUFFER_BIT);
      g->Render();
    }
    EXPECT_EQ(g->NumTextures, sf == 11 ? 1 : 16) << sf;
    EXPECT_EQ(g->PlanesHeld(), 0) << sf;
    EXPECT_EQ(g->Uploads, 0) << sf;
    for (int i = 0; i < 40; i++) Poke(0x2000 + hires::HGRLineStart(40) + i, 0x7F);
    g->SetSubFormat(types::LayerSubFormat(sf), true);
    g->Fetch();
    g->Update();
    glClear(GL_COLOR_BUFFER_BIT);
    g->Render();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_BLEND);
    EXPECT_EQ(g->PlanesHeld(), 1) << sf;
    const int colour = g->PixelData[40 * 280 + 140];
    auto p = At(testing::ReadWindow(kW, kH), 140 * 2 + 1, 40 * 2 + 1);
    EXPECT_NEAR(p[0], 17 * colour, 12) << sf;
    EXPECT_NEAR(p[2], 255 - 17 * colour, 12) << sf;
    for (int i = 0; i < 40; i++) Poke(0x2000 + hires::HGRLineStart(40) + i, 0);
  }
  spec->SetSubFormat(types::LayerSubFormat(0));
}

TEST_F(GraphicsTest, SubFormatPlanesAndVoxelDepth) {
  auto spec = Record(0xBAF6B, "HGR1", types::LayerFormat(5), 280, 192);
  auto block = Block("HGR1", 0x2000, 0x2000);
  auto g = Make(spec, block, 280, 192);
  ASSERT_TRUE(g);
  g->SetSubFormat(types::LayerSubFormat(11), false);
  EXPECT_EQ(g->NumTextures, 1);
  g->SetSubFormat(types::LayerSubFormat(10), false);
  EXPECT_EQ(g->NumTextures, 16);
  g->SetSubFormat(types::LayerSubFormat(15), false);
  EXPECT_EQ(g->NumTextures, 0);
  g->SetVoxelDepth(0);
  EXPECT_FLOAT_EQ(g->BoxDepth, 2 * g->BoxHeight);
  g->SetVoxelDepth(8);
  EXPECT_FLOAT_EQ(g->BoxDepth, 18 * g->BoxHeight);
  g->SetSubFormat(types::LayerSubFormat(0), false);
  g->SetVoxelDepth(8);
  EXPECT_FLOAT_EQ(g->BoxDepth, 9 * g->BoxHeight);
  EXPECT_EQ(g->Pixel.Width(), 4);
  EXPECT_EQ(g->Pixel.Height(), 2);
}

TEST_F(GraphicsTest, FullWidthRunsAndShortLayersHaveBoxes) {
  // A full double hi-res row of one colour in the voxel sub-format is one box 560 pixels wide.
  auto spec = Record(0xBB16B, "DHR1", types::LayerFormat(8), 560, 192);
  spec->SetSubFormat(types::LayerSubFormat(15));
  auto block = Block("DHR1", 0x4000, 0x4000);
  auto g = Make(spec, block, 560, 192);
  ASSERT_TRUE(g);
  g->TransparentIndex = {0};
  std::fill(g->PixelData.begin(), g->PixelData.begin() + 560, 5);
  g->Changed = true;
  g->Render();
  ASSERT_TRUE(g->meshcache[560]);
  int verts = 0;
  for (auto& m : g->MBO) verts += m.VertexCount();
  EXPECT_EQ(verts, 24) << "one box of six quads";
  spec->SetSubFormat(types::LayerSubFormat(0));
  // A lo-res layer of 5 rows (no multiple of 8) puts each row in a band of its own.
  auto lspec = Record(0xBAF6B, "LOGR", types::LayerFormat(2), 40, 5);
  auto lblock = Block("LOGR", 0x400, 4096);
  auto l = Make(lspec, lblock, 40, 5);
  ASSERT_TRUE(l);
  l->TransparentIndex = {0};
  for (int y = 0; y < 5; y++) l->Plot(y, y, 3);
  l->Render();
  int filled = 0;
  for (auto& m : l->MBO) filled += m.VertexCount() / 24;
  EXPECT_EQ(filled, 5);
}

// Faces a neighbouring box covers are left out; see-through, deeper, shallower or missing neighbours cover nothing.
TEST_F(GraphicsTest, BoxesLeaveOutFacesTheirNeighboursCover) {
  auto spec = Record(0xBAF6B, "LOGR", types::LayerFormat(2), 40, 48);
  spec->SetPaletteColor(5, {.Red = 85, .Green = 85, .Blue = 170, .Alpha = 128});
  spec->SetPaletteColor(6, {.Red = 102, .Green = 102, .Blue = 153, .Alpha = 255, .Offset = 2});
  auto block = Block("LOGR", 0x400, 4096);
  struct Case {
    const char* name;
    std::vector<std::string> rows;  // colour digits from the top left; '.' is transparent
    bool offsets = false;
    int faces;
  } cases[] = {
      {.name = "one box", .rows = {"1"}, .faces = 6},
      {.name = "two colours side by side", .rows = {"12"}, .faces = 10},
      {.name = "a run and a box", .rows = {"1112"}, .faces = 10},
      {.name = "a gap between", .rows = {"1.2"}, .faces = 12},
      {.name = "three by three alternating", .rows = {"121", "212", "121"}, .faces = 30},
      {.name = "a narrow run under a wide one", .rows = {"111", "22"}, .faces = 11},
      {.name = "a see-through neighbour", .rows = {"15"}, .faces = 11},
      {.name = "a neighbour at another depth", .rows = {"16"}, .offsets = true, .faces = 12},
      {.name = "offsets off: the same depth", .rows = {"16"}, .faces = 10},
  };
  for (const Case& c : cases) {
    auto g = Make(spec, block, 40, 48);
    ASSERT_TRUE(g);
    g->TransparentIndex = {0};
    g->UsePaletteOffsets = c.offsets;
    for (size_t y = 0; y < c.rows.size(); y++)
      for (size_t x = 0; x < c.rows[y].size(); x++)
        g->PixelData[y * 40 + x] = c.rows[y][x] == '.' ? 0 : c.rows[y][x] - '0';
    g->Changed = true;
    g->Render();
    int verts = 0;
    for (auto& m : g->MBO) verts += m.VertexCount();
    EXPECT_EQ(verts, 4 * c.faces) << c.name;
  }
  // A neighbour outside the bounds is not drawn and covers nothing.
  spec->SetBounds(1, 0, 39, 47);
  auto g = Make(spec, block, 40, 48);
  ASSERT_TRUE(g);
  g->TransparentIndex = {0};
  g->PixelData[0] = 1;
  g->PixelData[1] = 2;
  g->Changed = true;
  g->Render();
  EXPECT_EQ(g->MBO[0].VertexCount(), 4 * 6);
}

// The worst case, neighbours of other colours everywhere: each box shows its front and back, the picture's rim its
// sides; the batches hold it all, each within its capacity, and every pixel gets its colour.
TEST_F(GraphicsTest, AlternatingPictureFillsSeveralBatches) {
  auto spec = Record(0xBAF6B, "HGR1", types::LayerFormat(5), 280, 192);
  spec->SetSubFormat(types::LayerSubFormat(15));
  auto block = Block("HGR1", 0x2000, 0x2000);
  auto g = Make(spec, block, 280, 192);
  ASSERT_TRUE(g);
  g->TransparentIndex = {};
  for (int y = 0; y < 192; y++)
    for (int x = 0; x < 280; x++) g->PixelData[static_cast<size_t>(y) * 280 + x] = 1 + (x + y) % 2;
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_TEXTURE_2D);
  g->Changed = true;
  g->Render();
  int64_t verts = 0;
  int batches = 0;
  for (auto& m : g->MBO) {
    verts += m.VertexCount();
    batches += m.VertexCount() > 0;
    EXPECT_LT(m.VertexCount(), vantor::kBatchCapacity);
  }
  EXPECT_EQ(verts, 4 * (2 * 280 * 192 + 2 * 280 + 2 * 192));
  EXPECT_GE(batches, 4);
  const std::vector<uint8_t> px = testing::ReadWindow(kW, kH);
  int wrong = 0;
  for (int y = 0; y < 192; y += 7)
    for (int x : {0, 1, 2, 139, 140, 277, 278}) {
      const int colour = 1 + (x + y) % 2;
      auto p = At(px, x * 2 + 1, y * 2 + 1);
      wrong += std::abs(p[0] - 17 * colour) > 12 || std::abs(p[2] - (255 - 17 * colour)) > 12;
    }
  EXPECT_EQ(wrong, 0);
  spec->SetSubFormat(types::LayerSubFormat(0));
}

// Seen turned and lit with depth testing, the boxes draw what whole boxes draw.
TEST_F(GraphicsTest, BoxesWithoutHiddenFacesDrawWhatWholeBoxesDraw) {
  auto spec = Record(0xBAF6B, "LOGR", types::LayerFormat(2), 40, 48);
  spec->SetPaletteColor(5, {.Red = 85, .Green = 85, .Blue = 170, .Alpha = 128});
  spec->SetPaletteColor(6, {.Red = 102, .Green = 102, .Blue = 153, .Alpha = 255, .Offset = 2});
  spec->SetBounds(0, 1, 38, 47);
  auto block = Block("LOGR", 0x400, 4096);
  auto g = Make(spec, block, 40, 48);
  ASSERT_TRUE(g);
  g->TransparentIndex = {0};
  g->UsePaletteOffsets = true;
  // Alternating colours, runs of five at two depths, and a field with holes.
  for (int y = 0; y < 48; y++)
    for (int x = 0; x < 40; x++)
      g->PixelData[static_cast<size_t>(y) * 40 + x] =
          x < 14 ? 1 + (x + y) % 2 : x < 28 ? 2 + (x / 5 + y / 4) % 5 : (x * 3 + y * 5) % 7 == 0 ? 0 : 9;
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, kW, 0, kH, -1000, 1000);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslatef(kW / 2.0f, kH / 2.0f, 0);
  glScalef(0.8f, 0.8f, 0.8f);
  glRotatef(25, 0, 1, 0);
  glRotatef(-20, 1, 0, 0);
  glTranslatef(-kW / 2.0f, -kH / 2.0f, 0);
  glDisable(GL_TEXTURE_2D);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  auto draw = [&](const std::function<void()>& f) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_CULL_FACE);
    f();
    glDisable(GL_CULL_FACE);
    return testing::ReadWindow(kW, kH);
  };
  int layerVerts = 0;
  const std::vector<uint8_t> culled = draw([&] {
    g->Changed = true;
    g->Render();
    for (auto& m : g->MBO) layerVerts += m.VertexCount();
  });
  // Whole boxes, one per run of a colour along a row, as they were drawn before faces were left out: half a unit
  // right of their pixels, at their colour's depth offset.
  vantor::MeshBufferObject whole;
  const std::vector<uint8_t> reference = draw([&] {
    whole.Begin(vantor::kTriangles);
    const types::VideoPalette pal = spec->GetPalette();
    for (int y = 1; y < 48; y++)
      for (int x0 = 0, x1 = 0; x0 < 39; x0 = x1) {
        const int c = g->PixelData[static_cast<size_t>(y) * 40 + x0];
        for (x1 = x0 + 1; x1 < 39 && g->PixelData[static_cast<size_t>(y) * 40 + x1] == c;) x1++;
        if (c == 0) continue;
        vantor::Mesh box = GetCubeAsTriangles(g->BoxWidth * static_cast<float>(x1 - x0), g->BoxHeight, g->BoxDepth);
        const types::VideoColor v = *g->Palette.Get(c);
        box.SetColor(v.Red / 255.0f, v.Green / 255.0f, v.Blue / 255.0f, v.Alpha / 255.0f);
        const float oz = 2.0f * static_cast<float>(pal.Get(c)->Offset);
        whole.Draw((static_cast<float>(x0 + x1) / 2 + 0.5f) * g->UnitWidth,
                   (47.5f - static_cast<float>(y)) * g->UnitHeight, g->UnitDepth * 0.5f + oz, box);
      }
    whole.Send(true);
  });
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  EXPECT_LT(layerVerts * 3, whole.VertexCount()) << "hidden faces are left out";
  int lit = 0, differ = 0;
  for (size_t i = 0; i < culled.size(); i += 3) {
    lit += reference[i] + reference[i + 1] + reference[i + 2] > 0;
    bool same = true;
    for (size_t k = 0; k < 3; k++) same = same && std::abs(culled[i + k] - reference[i + k]) <= 2;
    differ += !same;
  }
  EXPECT_GT(lit, kW * kH / 3);
  EXPECT_EQ(differ, 0) << "of " << lit << " lit pixels";
}

TEST_F(GraphicsTest, VectorSquareDrawsFourLinesAndHugeCountsNothing) {
  auto spec = Record(0xBB26B, "VCTR", types::LayerFormat(7), 280, 192);
  auto block = Block("VCTR", 0x90000, 0x10000);
  auto g = Make(spec, block, 280, 192);
  ASSERT_TRUE(g);
  types::VectorList square;
  const float pts[5][2] = {{-50, -50}, {50, -50}, {50, 50}, {-50, 50}, {-50, -50}};
  for (int i = 0; i < 4; i++)
    square.push_back({.Type = types::VectorLine, .RGBA = 15, .X1 = pts[i][0], .Y1 = pts[i][1], .X2 = pts[i + 1][0],
                      .Y2 = pts[i + 1][1]});
  auto [words, err] = square.MarshalBinary(0x10000);
  ASSERT_OK(err);
  for (size_t i = 0; i < words.size(); i++) block.Write(static_cast<int64_t>(i), words[i]);
  block.Write(1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_TEXTURE_2D);
  g->Render();
  ASSERT_EQ(g->LastVectorMap.size(), 1u);
  EXPECT_EQ(g->LastVectorMap.at(types::VectorLine).size(), 4u);
  EXPECT_EQ(block.Read(1), 0u);
  const std::vector<uint8_t> px = testing::ReadWindow(kW, kH);
  // The left edge of the square, at layer x -50, is drawn white; the middle stays dark.
  const int lx = static_cast<int>((-50 * g->UnitWidth) + kW / 2.0f), my = kH / 2;
  int lit = 0;
  for (int dx = -3; dx <= 3; dx++) lit += At(px, lx + dx, my)[0] > 200;
  EXPECT_GT(lit, 0);
  EXPECT_EQ(At(px, kW / 2, kH / 2)[0], 0);
  // A count far beyond the region draws nothing.
  block.Write(0, uint64_t{1} << 62);
  g->Render();
  EXPECT_TRUE(g->LastVectorMap.empty());
  block.Write(0, 0xFFFFFFFFFFFFFFFFull);
  g->Render();
  EXPECT_TRUE(g->LastVectorMap.empty());
}

}  // namespace
}  // namespace kestrodyn::video
