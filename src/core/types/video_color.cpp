// Colour conversions: scaled channels, RGBA forms, packed one-byte colours, the byte form, and the Euclidean
// and perceptual (Lab) distances.
#include "core/types/video_color.h"

#include <cmath>

#include "base/str_printf.h"

namespace kestrodyn::types {

namespace {

// Converts colours between 8-bit channels, 16-bit channels, fractions, packed integers and bytes,
// and derives changed colours and distances from them. Scaling here truncates, and callers pass
// factors from 0 to 1, so the result stays within a byte. The derived colours keep Alpha but set
// Offset to 0. The perceptual distance goes through linear light and Lab, while the Euclidean one
// works on the channel fractions directly.
uint8_t Scale(float factor, uint8_t channel) {
  return static_cast<uint8_t>(static_cast<int>(factor * static_cast<float>(channel)));
}

double Linearise(uint8_t value) {
  const double c = value / 255.0;
  return c <= 0.04045 ? c / 12 : std::pow((c + 0.055) / 1.055, 2.4);
}

double LabF(double t) { return t > 0 ? std::pow(t, 0.3333333333333333) : (903 * t + 16) / 116; }

// Clamps before the cast, because ChangeSaturation can push a channel below 0 or above 1 and
// converting an out-of-range double to a byte is undefined. Fractions are cut, so 0.5 gives 127.
uint8_t ToChannel(double v) {
  const double scaled = std::trunc(v * 255);
  if (scaled <= 0) return 0;
  if (scaled >= 255) return 255;
  return static_cast<uint8_t>(scaled);
}

}  // namespace

RGBA8 VideoColor::ToColorNRGBA(uint8_t alpha) const {
  // An alpha of 128 turns a channel of 200 into 100, since 0.50196 * 200 = 100.39 is truncated.
  const float f = static_cast<float>(alpha) / 255.0f;
  return {Scale(f, Red), Scale(f, Green), Scale(f, Blue), 255};
}

RGBA64 VideoColor::ToRGBA() const {
  // 255 maps to 65535 and 0 to 255, so shifting a result right by 8 gives the original byte back.
  return {Red * 256u + 255u, Green * 256u + 255u, Blue * 256u + 255u, Alpha * 256u + 255u};
}

std::array<float, 4> VideoColor::ToFRGBA() const {
  return {Red / 255.0f, Green / 255.0f, Blue / 255.0f, Alpha / 255.0f};
}

std::array<double, 4> VideoColor::ToFRGBA64() const {
  return {Red / 255.0, Green / 255.0, Blue / 255.0, Alpha / 255.0};
}

uint32_t VideoColor::ToUintRGBA() const {
  // The channels are widened to unsigned first: a red of 128 or more shifted by 24 as a plain int
  // would reach the sign bit.
  return uint32_t{Red} << 24 | uint32_t{Green} << 16 | uint32_t{Blue} << 8 | Alpha;
}

void VideoColor::FromUintRGBA(uint32_t v) {
  Alpha = v & 0xFF;
  Blue = (v >> 8) & 0xFF;
  Green = (v >> 16) & 0xFF;
  Red = v >> 24;
}

RGB332 VideoColor::RGB332() const {
  // The types:: prefix is needed because inside the class the bare name finds this method. Red
  // 200, green 100 and blue 50 give 0xC0 | 0x0C | 0 = 0xCC.
  return types::RGB332((Red & 0xE0) | ((Green >> 3) & 0x1C) | (Blue >> 6));
}

RGB323 VideoColor::RGB323() const {
  return types::RGB323((Red & 0xE0) | ((Green >> 3) & 0x18) | (Blue >> 5));
}

RGB233 VideoColor::RGB233() const {
  return types::RGB233((Red & 0xC0) | ((Green >> 2) & 0x38) | (Blue >> 5));
}

std::vector<uint8_t> VideoColor::MarshalBinary() const {
  // Offset is stored as its two's complement byte, so -1 becomes 255 and UnmarshalBinary casts it
  // back.
  return {Red, Green, Blue, Alpha, static_cast<uint8_t>(Offset)};
}

Error VideoColor::UnmarshalBinary(std::span<const uint8_t> data) {
  // The length is checked before any field is set, so a short input leaves the colour unchanged;
  // bytes after the fifth are ignored.
  if (data.size() < 5) return Error("Not enough data");
  Red = data[0];
  Green = data[1];
  Blue = data[2];
  Alpha = data[3];
  Offset = static_cast<int8_t>(data[4]);
  return {};
}

std::string VideoColor::String() const {
  return StrPrintf("RGBAO(%d,%d,%d,%d,%d)", Red, Green, Blue, Alpha, Offset);
}

VideoColor VideoColor::Desaturate() const {
  // The sum is formed as int, so it cannot wrap at 255: 200, 100 and 50 give 350 / 3 = 116.
  const auto grey = static_cast<uint8_t>((Red + Green + Blue) / 3);
  return {grey, grey, grey, Alpha, 0};
}

VideoColor VideoColor::Tint(uint8_t r, uint8_t g, uint8_t b) const {
  return {Scale(r / 255.0f, Red), Scale(g / 255.0f, Green), Scale(b / 255.0f, Blue), Alpha, 0};
}

VideoColor VideoColor::ChangeSaturation(double change) const {
  const double r = Red / 255.0, g = Green / 255.0, b = Blue / 255.0;
  // p is a weighted brightness that serves as the grey point. A change of 0 moves all three
  // channels onto it, 1 keeps them up to truncation, and more than 1 drives them further from
  // grey.
  const double p = std::sqrt(0.299 * r * r + 0.587 * g * g + 0.114 * b * b);
  return {ToChannel(p + (r - p) * change), ToChannel(p + (g - p) * change), ToChannel(p + (b - p) * change),
          Alpha, 0};
}

std::array<double, 3> VideoColor::ToCIELAB() const {
  const double r = Linearise(Red), g = Linearise(Green), b = Linearise(Blue);
  const double x = (0.436052025 * r + 0.385081593 * g + 0.143087414 * b) / 0.964221;
  const double y = (0.222491598 * r + 0.71688606 * g + 0.060621486 * b) / 1.0;
  const double z = (0.013929122 * r + 0.097097002 * g + 0.71418547 * b) / 0.825211;
  const double fx = LabF(x), fy = LabF(y), fz = LabF(z);
  // White comes out near (255.5, 0.5, 0.5). The added 0.5 cancels when PerceptualDistance
  // subtracts two results.
  return {(116 * fy - 16) * 2.55 + 0.5, 500 * (fx - fy) + 0.5, 200 * (fy - fz) + 0.5};
}

double EuclideanDistance(const VideoColor& a, const VideoColor& b) {
  const double dr = b.Red / 255.0 - a.Red / 255.0;
  const double dg = b.Green / 255.0 - a.Green / 255.0;
  const double db = b.Blue / 255.0 - a.Blue / 255.0;
  return std::sqrt(dr * dr + dg * dg + db * db);
}

double PerceptualDistance(const VideoColor& a, const VideoColor& b) {
  const auto la = a.ToCIELAB(), lb = b.ToCIELAB();
  const double dl = lb[0] - la[0], da = lb[1] - la[1], db = lb[2] - la[2];
  return std::sqrt(dl * dl + da * da + db * db);
}

RGB332 Color2RGB332(const RGBA64& c) {
  // Dividing by 8192 keeps the top three of 16 bits and by 16384 the top two, so channels must not
  // exceed 65535. A colour from ToRGBA gets the same code here as from its own RGB332 method.
  return RGB332((c.R / 8192) << 5 | (c.G / 8192) << 2 | c.B / 16384);
}

RGB323 Color2RGB323(const RGBA64& c) {
  return RGB323((c.R / 8192) << 5 | (c.G / 16384) << 3 | c.B / 8192);
}

RGB233 Color2RGB233(const RGBA64& c) {
  return RGB233((c.R / 16384) << 6 | (c.G / 8192) << 3 | c.B / 8192);
}

}  // namespace kestrodyn::types
