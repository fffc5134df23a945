// 8-bit RGBA images: bytes R, G, B, A per pixel, a row stride, bounds from a minimum corner
// (inclusive) to a maximum corner (exclusive). Pixel (x, y) is at byte
// (y - Y0) * Stride + (x - X0) * 4.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace kestrodyn::accelimage {

struct Color {
  uint8_t R = 0, G = 0, B = 0, A = 0;
  uint32_t Packed() const { return uint32_t{R} << 24 | uint32_t{G} << 16 | uint32_t{B} << 8 | A; }
  friend bool operator==(const Color&, const Color&) = default;
};

// Fully transparent black: what a layer's bitmap is cleared to.
inline constexpr Color kClear{0, 0, 0, 0};

struct Point {
  int X = 0, Y = 0;
};

struct Rect {
  int X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
  int Dx() const { return X1 - X0; }
  int Dy() const { return Y1 - Y0; }
  bool Empty() const { return X0 >= X1 || Y0 >= Y1; }
  Rect Intersect(const Rect& o) const;
  Rect Add(Point p) const { return {X0 + p.X, Y0 + p.Y, X1 + p.X, Y1 + p.Y}; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// Any picture that can name the colour of each of its pixels.
class Image {
 public:
  virtual ~Image() = default;
  virtual Rect Bounds() const = 0;
  virtual Color At(int x, int y) const = 0;
};

class RGBAImage final : public Image {
 public:
  RGBAImage() = default;
  // Zeroed, with packed rows.
  explicit RGBAImage(Rect bounds);
  // A copy has its own pixels and no tinted variants.
  RGBAImage(const RGBAImage& o) : Stride(o.Stride), Pix(o.Pix), bounds_(o.bounds_) {}
  RGBAImage& operator=(const RGBAImage& o);
  RGBAImage(RGBAImage&&) = default;
  RGBAImage& operator=(RGBAImage&&) = default;

  Rect Bounds() const override { return bounds_; }
  Color At(int x, int y) const override;
  int Width() const { return bounds_.Dx(); }
  int Height() const { return bounds_.Dy(); }
  // Byte offset of pixel (x, y).
  int64_t PixOffset(int x, int y) const { return int64_t{y - bounds_.Y0} * Stride + int64_t{x - bounds_.X0} * 4; }
  void Set(int x, int y, Color c);

  int Stride = 0;
  std::vector<uint8_t> Pix;

 private:
  friend const RGBAImage* GetTintedVariant(const RGBAImage* i, Color c);
  Rect bounds_;
  // Tinted copies live and die with their source, so a freed image's address never serves
  // another image's copy.
  mutable std::unique_ptr<std::map<uint32_t, std::unique_ptr<RGBAImage>>> tints_;
};

}  // namespace kestrodyn::accelimage
