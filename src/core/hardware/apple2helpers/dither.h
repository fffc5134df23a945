// Image dithering: a full-colour PNG turned into the colours of a graphics page by error diffusion (seven kernels)
// or an ordered 4 x 4 dither, drawn straight onto the slot's current page; and a picture re-coloured to a palette.
//
//   Error e = HGRDither(ent, pngBytes, 1.0f, FloydSteinberg(), false);
#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "base/error.h"
#include "video/font/decal_font.h"

namespace kestrodyn::interfaces {
class Interpretable;
}
namespace kestrodyn::types {
class VideoPalette;
}

namespace kestrodyn::apple2helpers {

// One colour component of a picture, 0 to 65535, row by row.
struct ColorChannel {
  ColorChannel(int w, int h) : Data(static_cast<size_t>(w) * h), W(w), H(h) {}
  void Set(int x, int y, float v) {
    if (x >= 0 && x < W && y >= 0 && y < H) Data[static_cast<size_t>(y) * W + x] = v;
  }
  float Get(int x, int y) const { return x >= 0 && x < W && y >= 0 && y < H ? Data[static_cast<size_t>(y) * W + x] : 0; }
  float GetClamp(int x, int y, float lo, float hi) const;
  std::vector<float> Data;
  int W, H;
};

struct RelPos {
  int X = 0, Y = 0;
  friend auto operator<=>(const RelPos&, const RelPos&) = default;
};

struct DiffusionMatrix {
  std::map<RelPos, float> Quotients;
  float Divisor = 1;
  // Spreads err over the pixels around (x, y) by the weights.
  void Apply(ColorChannel& c, int x, int y, float err) const;
};
DiffusionMatrix NewDiffusionMatrix(float divisor, std::map<RelPos, float> quotients);

const DiffusionMatrix& Atkinson();
const DiffusionMatrix& JaJuNi();
const DiffusionMatrix& RedirEdiz();
const DiffusionMatrix& FloydSteinberg();
const DiffusionMatrix& Burkes();
const DiffusionMatrix& Sierra3Row();
const DiffusionMatrix& Stucki();
// Indexed [x mod 4][y mod 4], values 1 to 16.
extern const float Bayer4x4[4][4];

// Pictures above this many pixels across or down are refused before decoding.
constexpr int kMaxDitherSide = 4096;

// Both clear the current page first; a picture that cannot be decoded, or a
// page without colours, leaves it cleared and returns the error.
Error HGRDither(interfaces::Interpretable& ent, std::span<const uint8_t> png, float gamma, const DiffusionMatrix& m,
                bool perceptual);
Error HGRDitherBayer4x4(interfaces::Interpretable& ent, std::span<const uint8_t> png, float gamma, bool perceptual);
// A new picture of the same size in the palette's colours.
Result<font::Image> DitherImage(types::VideoPalette& palette, const font::Image& picture, float gamma,
                                const DiffusionMatrix& m, bool perceptual);

}  // namespace kestrodyn::apple2helpers
