// Lanczos-3 resampling of small RGBA pictures: the dot images of the fonts and the lit-pixel image of the layers.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "video/font/decal_font.h"

namespace kestrodyn::font {

namespace {

// Resizes a picture in two passes, first along the rows into a buffer of doubles, then down the
// columns. MakeWeights prepares both passes by listing, for each output sample, the first source
// index and the normalised kernel values from there on. Colours are multiplied by alpha before the
// passes and divided by it afterwards, and rounding to bytes waits until the end.
constexpr double kA = 3;

// The formula would be 0 / 0 at x = 0, where its limit is 1; from a distance of kA on the kernel
// is zero.
double Lanczos(double x) {
  if (x == 0) return 1;
  if (x <= -kA || x >= kA) return 0;
  const double px = std::numbers::pi * x;
  return kA * std::sin(px) * std::sin(px / kA) / (px * px);
}

// One pass along one axis: n source samples to m, each output a normalised weighted sum. Widening the kernel
// when shrinking keeps it a low-pass filter.
struct Weights {
  std::vector<int> first;          // first source index per output
  std::vector<std::vector<double>> w;
};

Weights MakeWeights(int n, int m) {
  Weights out;
  const double scale = static_cast<double>(n) / m;
  const double support = kA * std::max(1.0, scale);
  const double step = std::max(1.0, scale);
  for (int i = 0; i < m; i++) {
    // Lines up pixel centres rather than corners: shrinking 4 samples to 2 gives a scale of 2 and
    // centres at 0.5 and 2.5.
    const double centre = (i + 0.5) * scale - 0.5;
    const int lo = static_cast<int>(std::floor(centre - support)) + 1;
    const int hi = static_cast<int>(std::floor(centre + support));
    std::vector<double> ws;
    double sum = 0;
    for (int j = lo; j <= hi; j++) {
      const double v = Lanczos((j - centre) / step);
      ws.push_back(v);
      sum += v;
    }
    // Dividing by the sum makes the weights add up to 1, so an even area keeps its value.
    if (sum != 0)
      for (double& v : ws) v /= sum;
    out.first.push_back(lo);
    out.w.push_back(std::move(ws));
  }
  return out;
}

// Adding 0.5 before the cut rounds to nearest; the clamp catches overshoot from the kernel's
// negative lobes.
uint8_t ToByte(double v) { return static_cast<uint8_t>(std::clamp(v + 0.5, 0.0, 255.0)); }

}  // namespace

Image ResizeLanczos3(const Image& src, int w, int h) {
  w = std::max(w, 1);
  h = std::max(h, 1);
  Image out{.W = w, .H = h, .RGBA = std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 0)};
  // A source that is empty or short of pixel data gives a fully transparent picture of the size
  // asked for.
  if (src.W <= 0 || src.H <= 0 || src.RGBA.size() < static_cast<size_t>(src.W) * src.H * 4) return out;
  // Premultiplied samples, so transparent pixels lend no colour to their neighbours.
  std::vector<double> pre(static_cast<size_t>(src.W) * src.H * 4);
  for (size_t p = 0; p < static_cast<size_t>(src.W) * src.H; p++) {
    const double a = src.RGBA[p * 4 + 3] / 255.0;
    for (int c = 0; c < 3; c++) pre[p * 4 + c] = src.RGBA[p * 4 + c] * a;
    pre[p * 4 + 3] = src.RGBA[p * 4 + 3];
  }
  const Weights wx = MakeWeights(src.W, w), wy = MakeWeights(src.H, h);
  std::vector<double> mid(static_cast<size_t>(w) * src.H * 4, 0);
  for (int y = 0; y < src.H; y++)
    for (int x = 0; x < w; x++)
      for (size_t k = 0; k < wx.w[x].size(); k++) {
        // The kernel reaches past the picture near its edges, where indices can be negative; the
        // edge sample is repeated there.
        const int sx = std::clamp(wx.first[x] + static_cast<int>(k), 0, src.W - 1);
        for (int c = 0; c < 4; c++)
          mid[(static_cast<size_t>(y) * w + x) * 4 + c] += wx.w[x][k] * pre[(static_cast<size_t>(y) * src.W + sx) * 4 + c];
      }
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      double acc[4] = {0, 0, 0, 0};
      for (size_t k = 0; k < wy.w[y].size(); k++) {
        const int sy = std::clamp(wy.first[y] + static_cast<int>(k), 0, src.H - 1);
        for (int c = 0; c < 4; c++) acc[c] += wy.w[y][k] * mid[(static_cast<size_t>(sy) * w + x) * 4 + c];
      }
      const double a = std::clamp(acc[3], 0.0, 255.0);
      uint8_t* px = &out.RGBA[(static_cast<size_t>(y) * w + x) * 4];
      // Undoes the premultiplication: red 200 at alpha 51 was filtered as 40, and 40 * 255 / 51 is
      // 200 again. Zero alpha has no colour to recover and must not divide.
      for (int c = 0; c < 3; c++) px[c] = a > 0 ? ToByte(acc[c] * 255.0 / a) : 0;
      px[3] = ToByte(a);
    }
  return out;
}

accelimage::RGBAImage ToRGBA(const Image& img) {
  accelimage::RGBAImage out(accelimage::Rect{0, 0, img.W, img.H});
  // Copies no more than the smaller buffer holds, so neither is overrun.
  const size_t n = std::min(out.Pix.size(), img.RGBA.size());
  std::copy_n(img.RGBA.begin(), n, out.Pix.begin());
  return out;
}

}  // namespace kestrodyn::font
