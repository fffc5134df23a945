// Pixel plotting and glyph copying as the layer renderers do them: a cached tinted stamp per
// palette colour, then copies of small images into a screen bitmap.
#include <benchmark/benchmark.h>

#include "accelimage/accel.h"

namespace kestrodyn::accelimage {
namespace {

RGBAImage Stamp(int w, int h) {
  RGBAImage im({0, 0, w, h});
  FillRGBA(im, im.Bounds(), {255, 255, 255, 255});
  return im;
}

// One plotted hi-res pixel: look the palette colour's stamp up, copy it in.
void BM_PlotTintedStamp(benchmark::State& state) {
  RGBAImage screen({0, 0, 560, 384});
  const RGBAImage stamp = Stamp(2, 2);
  const Color palette[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
  int i = 0;
  for (auto _ : state) {
    const RGBAImage* t = GetTintedVariant(&stamp, palette[i & 3]);
    DrawImageRGBA(screen, {(i * 2) % 560, (i / 280 * 2) % 384}, *t);
    ++i;
  }
  benchmark::DoNotOptimize(screen.Pix.data());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlotTintedStamp);

// One text cell: a 14 x 16 glyph copied with a tint and an alpha threshold.
void BM_GlyphTintAlpha(benchmark::State& state) {
  RGBAImage screen({0, 0, 560, 384});
  const RGBAImage glyph = Stamp(14, 16);
  int i = 0;
  for (auto _ : state) {
    DrawImageRGBATintAlpha(screen, {(i % 40) * 14, (i / 40 % 24) * 16}, glyph, {0, 255, 0, 255}, 128);
    ++i;
  }
  benchmark::DoNotOptimize(screen.Pix.data());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GlyphTintAlpha);

}  // namespace
}  // namespace kestrodyn::accelimage
