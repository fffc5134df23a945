// Error diffusion and ordered dithering onto a graphics page, and picture scaling: the one place that holds the
// image resizer.
#include "core/hardware/apple2helpers/dither.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/panic.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/interpretable.h"
#include "core/types/layer_record_mapped.h"
#include "core/types/video_palette.h"
#include "fmt/kfmt.h"

#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#include <stb/stb_image_resize.h>

namespace kestrodyn::apple2helpers {

float ColorChannel::GetClamp(int x, int y, float lo, float hi) const {
  // Outside the picture the answer is lo, whatever the edge pixels hold.
  if (x < 0 || x >= W || y < 0 || y >= H) return lo;
  return std::clamp(Data[static_cast<size_t>(y) * W + x], lo, hi);
}

void DiffusionMatrix::Apply(ColorChannel& c, int x, int y, float err) const {
  for (const auto& [pos, weight] : Quotients) {
    const int px = x + pos.X, py = y + pos.Y;
    // Shares that fall outside the picture are dropped, not moved to other pixels. With divisor
    // 16, an error of 800 and weight 7 add 350.
    if (px >= 0 && px < c.W && py >= 0 && py < c.H) c.Set(px, py, c.Get(px, py) + weight * err / Divisor);
  }
}

DiffusionMatrix NewDiffusionMatrix(float divisor, std::map<RelPos, float> quotients) {
  return DiffusionMatrix{.Quotients = std::move(quotients), .Divisor = divisor};
}

const DiffusionMatrix& Atkinson() {
  // Six weights of 1 over a divisor of 8 hand on three quarters of the error and drop the rest: of
  // 800, six pixels are given 100 each. The kernel is built on the first call, and later calls
  // return the same object.
  static const auto m = NewDiffusionMatrix(8, {{{1, 0}, 1}, {{2, 0}, 1}, {{-1, 1}, 1}, {{0, 1}, 1}, {{1, 1}, 1}, {{0, 2}, 1}});
  return m;
}
const DiffusionMatrix& JaJuNi() {
  static const auto m = NewDiffusionMatrix(48, {{{1, 0}, 7}, {{2, 0}, 5}, {{-2, 1}, 1}, {{-1, 1}, 5}, {{0, 1}, 7},
                                                {{1, 1}, 5}, {{2, 1}, 1}, {{-2, 2}, 1}, {{-1, 2}, 1}, {{0, 2}, 5},
                                                {{1, 2}, 1}, {{2, 2}, 1}});
  return m;
}
const DiffusionMatrix& RedirEdiz() {
  static const auto m = NewDiffusionMatrix(32, {{{1, 0}, 5}, {{2, 0}, 3}, {{3, 0}, 1}, {{-1, 1}, 3}, {{0, 1}, 5},
                                                {{1, 1}, 3}, {{2, 1}, 1}, {{0, 2}, 3}, {{1, 2}, 1}});
  return m;
}
const DiffusionMatrix& FloydSteinberg() {
  // The weights 7, 3, 5 and 1 add up to the divisor, so no part of the error is lost in the
  // weighting itself. The same holds for Burkes, Sierra3Row and Stucki.
  static const auto m = NewDiffusionMatrix(16, {{{1, 0}, 7}, {{-1, 1}, 3}, {{0, 1}, 5}, {{1, 1}, 1}});
  return m;
}
const DiffusionMatrix& Burkes() {
  static const auto m = NewDiffusionMatrix(32, {{{1, 0}, 8}, {{2, 0}, 4}, {{-2, 1}, 2}, {{-1, 1}, 4}, {{0, 1}, 8},
                                                {{1, 1}, 4}, {{2, 1}, 2}});
  return m;
}
const DiffusionMatrix& Sierra3Row() {
  static const auto m = NewDiffusionMatrix(32, {{{1, 0}, 5}, {{2, 0}, 3}, {{-2, 1}, 2}, {{-1, 1}, 4}, {{0, 1}, 5},
                                                {{1, 1}, 4}, {{2, 1}, 2}, {{-1, 2}, 2}, {{0, 2}, 3}, {{1, 2}, 2}});
  return m;
}
const DiffusionMatrix& Stucki() {
  static const auto m = NewDiffusionMatrix(42, {{{1, 0}, 8}, {{2, 0}, 4}, {{-2, 1}, 2}, {{-1, 1}, 4}, {{0, 1}, 8},
                                                {{1, 1}, 4}, {{2, 1}, 2}, {{-2, 2}, 1}, {{-1, 2}, 2}, {{0, 2}, 4},
                                                {{1, 2}, 2}, {{2, 2}, 1}});
  return m;
}

const float Bayer4x4[4][4] = {{1, 9, 3, 11}, {13, 5, 15, 7}, {4, 12, 2, 10}, {16, 8, 14, 6}};

namespace {

// The three channels must have one size, because Diffuse checks bounds against r alone and then
// indexes all of them.
struct Channels {
  ColorChannel r, g, b;
};

// The picture's 16-bit components raised to gamma.
Channels ToChannels(const font::Image& img, float gamma) {
  Channels c{ColorChannel(img.W, img.H), ColorChannel(img.W, img.H), ColorChannel(img.W, img.H)};
  for (int y = 0; y < img.H; y++)
    for (int x = 0; x < img.W; x++) {
      const uint8_t* p = &img.RGBA[(static_cast<size_t>(y) * img.W + x) * 4];
      // Multiplying by 257 stretches a byte over the full 16-bit range: 0 stays 0 and 255 becomes
      // 65535. The fourth byte, alpha, is not carried into the channels.
      auto v = [&](uint8_t b) { return std::pow(static_cast<float>(b) * 257.0f, gamma); };
      c.r.Set(x, y, v(p[0]));
      c.g.Set(x, y, v(p[1]));
      c.b.Set(x, y, v(p[2]));
    }
  return c;
}

font::Image Scale(const font::Image& in, int w, int h) {
  font::Image out{.W = w, .H = h, .RGBA = std::vector<uint8_t>(static_cast<size_t>(w) * h * 4)};
  // Four components to a pixel, with component 3 named as alpha, so the resizer weights colours by
  // their opacity. Edge pixels are repeated where the filter reaches past the border.
  stbir_resize_uint8_generic(in.RGBA.data(), in.W, in.H, in.W * 4, out.RGBA.data(), w, h, w * 4, 4, 3, 0,
                             STBIR_EDGE_CLAMP, STBIR_FILTER_TRIANGLE, STBIR_COLORSPACE_LINEAR, nullptr);
  return out;
}

types::VideoColor Colour8(const Channels& c, int x, int y, float boost) {
  auto comp = [&](const ColorChannel& ch) {
    // A gamma that is no number leaves channels that are none, which count as 0.
    const float raw = ch.GetClamp(x, y, 0, 65535) * boost;
    // The limit is applied again after the boost, which can carry a value past the top: 50000
    // boosted by 1.5 is 75000 and is cut to 65535. Without it the result would not fit the byte
    // below.
    const float v = raw >= 0 ? std::min(raw, 65535.0f) : 0.0f;
    // Division by 256 keeps the high byte, so 33000 gives 128 and 65535 gives 255.
    return static_cast<uint8_t>(static_cast<int>(v) / 256);
  };
  return types::VideoColor{.Red = comp(c.r), .Green = comp(c.g), .Blue = comp(c.b), .Alpha = 255};
}

// Widens a byte to the top of the band that Colour8 reduces to that byte: 128 becomes 33023, and
// 255 becomes 65535, so full white matched by white leaves no error.
float Wide(uint8_t c) { return static_cast<float>(c) * 256 + 255; }

// Stores the chosen colour and spreads what the choice missed, as Apply does for each channel, in one walk of the
// kernel for all three (the channels share their size).
void Diffuse(Channels& c, int x, int y, const types::VideoColor& chosen, const DiffusionMatrix& m) {
  ColorChannel* ch[3] = {&c.r, &c.g, &c.b};
  const uint8_t comp[3] = {chosen.Red, chosen.Green, chosen.Blue};
  float err[3];
  for (int i = 0; i < 3; i++) {
    // The error must be taken before the next line overwrites the pixel. Clamping first keeps
    // error piled up beyond the range from being passed on.
    err[i] = ch[i]->GetClamp(x, y, 0, 65535) - Wide(comp[i]);
    ch[i]->Set(x, y, Wide(comp[i]));
  }
  for (const auto& [pos, weight] : m.Quotients) {
    const int px = x + pos.X, py = y + pos.Y;
    // One check serves the three channels, and it is what makes the direct access to Data below
    // valid.
    if (px < 0 || px >= c.r.W || py < 0 || py >= c.r.H) continue;
    const size_t at = static_cast<size_t>(py) * c.r.W + px;
    for (int i = 0; i < 3; i++) ch[i]->Data[at] += weight * err[i] / m.Divisor;
  }
}

// The raw screen pointer refers to what the layer's HControl holds, so the layer is kept beside it
// for as long as the page is drawn on.
struct Page {
  LayerPtr layer;
  types::HGRControllable* screen;
  types::VideoPalette work;
  std::vector<int> index;  // the page palette index of each working entry
};

Result<Page> PreparePage(interfaces::Interpretable& ent) {
  LayerPtr layer = GETGFX(ent, ent.GetCurrentPage());
  if (!layer->HControl) throw Panic("missing control interface");
  Page p{.layer = layer, .screen = layer->HControl.get(), .work = {}, .index = {}};
  p.screen->Fill(0);
  const int n = static_cast<int>(layer->GetPaletteSize());
  for (int i = 0; i < n; i++)
    if (auto c = layer->GetPaletteColor(i)) {
      // work and index grow together, so a position in one is valid in the other. If the page has
      // colours 0, 2 and 3 but not 1, index holds 0, 2, 3, and a match at position 1 plots colour
      // 2.
      p.work.Add(*c);
      p.index.push_back(i);
    }
  // The callers use the matched position as an index without a check, so a page with no colours
  // has to stop here.
  if (p.index.empty()) return Error("the page has no colours");
  return p;
}

}  // namespace

Error HGRDither(interfaces::Interpretable& ent, std::span<const uint8_t> png, float gamma, const DiffusionMatrix& m,
                bool perceptual) {
  kfmt::Println("========================================>");
  kfmt::Println(ent.GetCurrentPage());
  auto page = PreparePage(ent);
  if (!page) return page.Err();
  auto picture = font::DecodePNG(png, kMaxDitherSide);
  if (!picture) return picture.Err();
  const std::string id = page->layer->GetID();
  const bool hgr = id.rfind("HGR", 0) == 0, dhr = id.rfind("DHR", 0) == 0;
  // Prefixes are compared, so HGR1 and HGR2 are treated alike. A DHR page is dithered 140 pixels
  // wide and plotted at every fourth x, the last at 139 * 4 = 556.
  const int width = hgr ? 280 : dhr ? 140 : page->layer->GetWidth(), step = dhr ? 4 : 1;
  const int height = page->layer->GetHeight();
  if (width <= 0 || height <= 0) return Error("the page has no size");
  // The picture is stretched to exactly the drawing size, so its proportions are not kept.
  Channels c = ToChannels(Scale(*picture, width, height), gamma);
  for (int x = 0; x < width; x++)
    for (int y = 0; y < height; y++) {
      const int w = page->work.GetMatch(Colour8(c, x, y, 1), perceptual);
      int index = page->index[static_cast<size_t>(w)];
      // These two swaps change only the index that is plotted. The error below is still measured
      // against the palette entry that was matched.
      if (index == 240) index = 253;
      if (hgr && index == 4) index = 0;
      page->screen->Plot(x * step, y, index);
      // This has to follow the match for this pixel and come before its unvisited neighbours are
      // matched, since they pick up its error through c.
      Diffuse(c, x, y, page->work.Items[static_cast<size_t>(w)], m);
    }
  return Error();
}

Error HGRDitherBayer4x4(interfaces::Interpretable& ent, std::span<const uint8_t> png, float gamma, bool perceptual) {
  auto page = PreparePage(ent);
  if (!page) return page.Err();
  auto picture = font::DecodePNG(png, kMaxDitherSide);
  if (!picture) return picture.Err();
  const int width = page->layer->GetWidth(), height = page->layer->GetHeight();
  if (width <= 0 || height <= 0) return Error("the page has no size");
  Channels c = ToChannels(Scale(*picture, width, height), gamma);
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++) {
      // The matrix brightens each pixel by a factor from 1 + 1/17, about 1.06, to 1 + 16/17, about
      // 1.94, chosen by position alone. No error is carried, so the order of the walk does not
      // affect the result.
      const int w = page->work.GetMatch(Colour8(c, x, y, 1 + Bayer4x4[x % 4][y % 4] / 17), perceptual);
      page->screen->Plot(x, y, page->index[static_cast<size_t>(w)]);
    }
  return Error();
}

Result<font::Image> DitherImage(types::VideoPalette& palette, const font::Image& picture, float gamma,
                                const DiffusionMatrix& m, bool perceptual) {
  // The palette lookup below indexes Items with the match, which needs at least one entry.
  if (palette.Size() == 0) return Error("the palette has no colours");
  // ToChannels reads four bytes for each pixel without checking, so the buffer must have exactly
  // the size its width and height promise.
  if (picture.W <= 0 || picture.H <= 0 || picture.RGBA.size() != static_cast<size_t>(picture.W) * picture.H * 4)
    return Error("the picture has no pixels");
  font::Image out{.W = picture.W, .H = picture.H, .RGBA = std::vector<uint8_t>(picture.RGBA.size())};
  Channels c = ToChannels(picture, gamma);
  for (int x = 0; x < picture.W; x++)
    for (int y = 0; y < picture.H; y++) {
      const types::VideoColor chosen = palette.Items[static_cast<size_t>(palette.GetMatch(Colour8(c, x, y, 1), perceptual))];
      uint8_t* px = &out.RGBA[(static_cast<size_t>(y) * out.W + x) * 4];
      px[0] = chosen.Red;
      px[1] = chosen.Green;
      px[2] = chosen.Blue;
      // Alpha comes from the palette colour; the source picture's transparency is not kept.
      px[3] = chosen.Alpha;
      // The error goes into the working channels, so the caller's picture stays as it was.
      Diffuse(c, x, y, chosen, m);
    }
  return out;
}

}  // namespace kestrodyn::apple2helpers
