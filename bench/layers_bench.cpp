// Layer renderer figures under the software GL driver (run under xvfb-run): an idle text frame, the worst-case
// hi-res voxel picture rebuilt and drawn, and building the text font's glyphs.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" env LIBGL_ALWAYS_SOFTWARE=1 build/bench/kd_layers_bench
#include <GL/gl.h>
#include <memory>
#include <utility>
#include <benchmark/benchmark.h>

#include "core/hires/hgr_screen.h"
#include "core/memory/memory_map.h"
#include "core/types/layer_record_mapped.h"
#include "core/types/packed_char.h"
#include "vantor/window.h"
#include "video/font/decal_font.h"
#include "video/graphics_layer.h"
#include "video/text_layer.h"

namespace kestrodyn::video {
namespace {

memory::MemoryMap& Map() {
  static std::unique_ptr<memory::MemoryMap> mm = memory::NewMemoryMap();
  return *mm;
}

vantor::Window& Win() {
  static std::unique_ptr<vantor::Window> w = [] {
    auto p = std::make_shared<vantor::WindowProperties>(vantor::NewWindowProperties());
    p->Width = 1024;
    p->Height = 576;
    p->VersionMajor = 2;
    p->VersionMinor = 0;
    auto win = vantor::NewWindow(p);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 1399.68, 0, 960, -2000, 2000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    return win;
  }();
  return *w;
}

std::shared_ptr<types::LayerSpecMapped> Spec(int base, const char* id, int format, int w, int h, int sf) {
  auto spec = std::make_shared<types::LayerSpecMapped>(&Map(), 0, base);
  spec->SetID(id);
  spec->SetFormat(types::LayerFormat(format));
  spec->SetWidth(static_cast<uint16_t>(w));
  spec->SetHeight(static_cast<uint16_t>(h));
  spec->SetPos(0, 0, 0);
  spec->SetBounds(0, 0, static_cast<uint16_t>(w - 1), static_cast<uint16_t>(h - 1));
  spec->SetSubFormat(types::LayerSubFormat(sf));
  (void)spec->SetPaletteSize(16);
  for (int i = 0; i < 16; i++)
    spec->SetPaletteColor(i, {.Red = static_cast<uint8_t>(16 * i), .Green = 200, .Blue = 90, .Alpha = 255});
  return spec;
}

memory::MemoryControlBlock Block(const char* name, int off, int n) {
  Map().CreateMemoryHint(0, name, {{off, n}});
  return Map().GetHintedMemorySlice(0, name);
}

// A filled 80-column text layer drawn once, on a block of its own; empty (with the error given to the state)
// when it cannot be made.
std::unique_ptr<TextLayer> FilledTextLayer(benchmark::State& state, memory::MemoryControlBlock& block) {
  Win();
  auto spec = Spec(0xB9F6B, "TEXT", 1, 80, 48, 3);
  for (int i = 0; i < 960; i++)
    block.Write(i, types::encodePackedCharLegacy('A' + i % 26, types::AttrNormal, 15, 0, 0, 2, 2, false));
  auto t = NewTextLayer(80, 48, 1399.68f, 960, block, spec);
  if (!t) {
    state.SkipWithError(t.Err().Text().c_str());
    return nullptr;
  }
  (*t)->Format = types::LayerFormat(1);
  (*t)->Fetch();
  (*t)->NeedRefresh = true;
  (*t)->Update();
  return std::move(*t);
}

void DrawTextFrame(TextLayer& t) {
  t.Fetch();
  t.Changed = true;
  t.Update();
  glEnable(GL_TEXTURE_2D);
  t.Render();
  glFinish();
}

void BM_IdleTextFrame(benchmark::State& state) {
  auto block = Block("TEXT", 0x80000, kTextBlockWords);
  auto t = FilledTextLayer(state, block);
  if (!t) return;
  for (auto _ : state) DrawTextFrame(*t);
}
BENCHMARK(BM_IdleTextFrame)->Unit(benchmark::kMillisecond);

// One cell changes each frame (the cursor's blink): only its rectangle is uploaded before the draw.
void BM_OneCellTextFrame(benchmark::State& state) {
  auto block = Block("TEXT1", 0x84000, kTextBlockWords);
  auto t = FilledTextLayer(state, block);
  if (!t) return;
  int n = 0;
  for (auto _ : state) {
    block.Write(0, types::encodePackedCharLegacy(++n % 2 ? ' ' : 'A', types::AttrNormal, 15, 0, 0, 2, 2, false));
    DrawTextFrame(*t);
  }
}
BENCHMARK(BM_OneCellTextFrame)->Unit(benchmark::kMillisecond);

// A full-screen hi-res voxel picture whose neighbours differ in colour everywhere: one box per pixel.
std::unique_ptr<GraphicsLayer> WorstCaseVoxels() {
  auto spec = Spec(0xBAF6B, "HGR1", 5, 280, 192, 15);
  auto block = Block("HGR1", 0x2000, 0x2000);
  auto g = NewGraphicsLayer(280, 192, 1399.68f, 960, types::LayerFormat(5), block, spec);
  if (!g) return nullptr;
  (*g)->Fetch();
  (*g)->Update();
  for (int y = 0; y < 192; y++)
    for (int x = 0; x < 280; x++) (*g)->PixelData[static_cast<size_t>(y) * 280 + x] = 1 + (x + y) % 2;
  return std::move(*g);
}

// Arg 0: the view holds the whole picture (boxes stand half a unit right of their pixels, so the frame is one
// unit wider than the layer). Arg 1: the view is exactly the layer's width, cutting the last column in half,
// which sends every batch through the driver's clipping.
void Frame(int cut) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, cut ? 1399.68 : 1399.68 + 1399.68 / 280, 0, 960, -2000, 2000);
  glMatrixMode(GL_MODELVIEW);
}

void VoxelFrames(benchmark::State& state, bool rebuild) {
  Win();
  std::unique_ptr<GraphicsLayer> g = WorstCaseVoxels();
  if (!g) {
    state.SkipWithError("no layer");
    return;
  }
  Frame(static_cast<int>(state.range(0)));
  g->Changed = true;
  g->Render();  // built once; without rebuilds later frames resend the kept batches
  int64_t vertices = 0;
  for (auto _ : state) {
    if (rebuild) g->Changed = true;
    glDisable(GL_TEXTURE_2D);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    g->Render();
    glFinish();
    vertices = 0;
    for (auto& m : g->MBO) vertices += m.VertexCount();
  }
  Frame(1);
  state.counters["vertices"] = static_cast<double>(vertices);
}

void BM_VoxelHiresWorstCase(benchmark::State& state) { VoxelFrames(state, true); }
BENCHMARK(BM_VoxelHiresWorstCase)->Unit(benchmark::kMillisecond)->MinTime(3)->Arg(0)->Arg(1);

void BM_VoxelHiresWorstCaseUnchanged(benchmark::State& state) { VoxelFrames(state, false); }
BENCHMARK(BM_VoxelHiresWorstCaseUnchanged)->Unit(benchmark::kMillisecond)->MinTime(3)->Arg(0)->Arg(1);

// The rebuild alone: the batches are built but not drawn.
void BM_VoxelHiresWorstCaseRebuildOnly(benchmark::State& state) {
  Win();
  std::unique_ptr<GraphicsLayer> g = WorstCaseVoxels();
  if (!g) {
    state.SkipWithError("no layer");
    return;
  }
  glEnable(GL_CULL_FACE);
  glCullFace(GL_FRONT_AND_BACK);  // the driver skips triangle draws that cull every face
  for (auto _ : state) {
    g->Changed = true;
    g->Render();
    glFinish();
  }
  glCullFace(GL_BACK);
}
BENCHMARK(BM_VoxelHiresWorstCaseRebuildOnly)->Unit(benchmark::kMillisecond)->MinTime(3);

void BM_BuildTextFont(benchmark::State& state) {
  for (auto _ : state) {
    auto f = font::LoadNormalFont();
    benchmark::DoNotOptimize(f);
  }
}
BENCHMARK(BM_BuildTextFont)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace kestrodyn::video
