// Plotting, reading and shapes of the indexed video buffer.
#include "core/hires/indexed_video_buffer.h"

namespace kestrodyn::hires {

// Treats the block as one run of pixels, row after row with no padding, and splits a pixel's index
// into a word and a position within it. Plot and ColorAt use that split and ignore coordinates
// outside the buffer, while Clear and Fill write whole words. ApplySprite puts the dots gathered
// by the shape walk through ColorAt and Plot.
const std::array<uint64_t, 4> OffsetMask = {0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF};
const std::array<uint64_t, 4> OffsetMaskClear = {0x00FFFFFF, 0xFF00FFFF, 0xFFFF00FF, 0xFFFFFF00};
const std::array<int, 4> OffsetRotate = {24, 16, 8, 0};

void IndexedVideoBuffer::Plot(int x, int y, int c) {
  if (x < 0 || x >= width || y < 0 || y >= height) return;
  // At width 280, pixel (5, 1) is index 285: word 71, position 1, shifted by 16. The other three
  // pixels of the word are kept.
  const int64_t p = int64_t{x} + int64_t{y} * width;
  const int pos = static_cast<int>(p % 4);
  const uint64_t w = data.Read(p / 4);
  data.Write(p / 4, (w & OffsetMaskClear[pos]) | ((static_cast<uint64_t>(c) & 0xFF) << OffsetRotate[pos]));
}

int IndexedVideoBuffer::ColorAt(int x, int y) {
  if (x < 0 || x >= width || y < 0 || y >= height) return 0;
  const int64_t p = int64_t{x} + int64_t{y} * width;
  const int pos = static_cast<int>(p % 4);
  return static_cast<int>((data.Read(p / 4) & OffsetMask[pos]) >> OffsetRotate[pos]);
}

void IndexedVideoBuffer::Clear(uint64_t v) {
  for (int64_t o = 0; o < data.Size; o++) data.Write(o, v);
}

void IndexedVideoBuffer::Fill(int c) {
  const uint64_t b = static_cast<uint64_t>(c) & 0xFF;
  const uint64_t w = b << 24 | b << 16 | b << 8 | b;
  for (int64_t o = 0; o < data.Size; o++) data.Write(o, w);
  txns.clear();
}

std::vector<int> IndexedVideoBuffer::ColorsForScanLine(std::span<const uint64_t> words) {
  std::vector<int> out(280);
  // Pixels beyond the supplied words stay 0; words after the 70th are not read.
  for (size_t i = 0; i < out.size() && i / 4 < words.size(); i++)
    out[i] = static_cast<int>((words[i / 4] & OffsetMask[i % 4]) >> OffsetRotate[i % 4]);
  return out;
}

std::array<int, 4> IndexedVideoBuffer::UnpackPixels(uint64_t w) {
  std::array<int, 4> px;
  for (int i = 0; i < 4; i++) px[i] = static_cast<int>((w & OffsetMask[i]) >> OffsetRotate[i]);
  return px;
}

void IndexedVideoBuffer::ApplySprite(bool draw) {
  for (int key : Spritedata.Keys()) {
    const int x = key % kShapeWidth, y = key / kShapeWidth;
    const int old = ColorAt(x, y);
    int now;
    if (draw) {
      now = Spritedata.Value(key);
      if (old != 0 && now != 0) CollisionCount++;
    } else {
      // Undrawing inverts the low two bits within a group of four: 0 becomes 3, and 5 becomes 6.
      now = old <= 3 ? 3 - (old & 3) : 7 - (old & 3);
      if (old == 0 || old == 4) CollisionCount++;
    }
    Plot(x, y, now);
  }
}

}  // namespace kestrodyn::hires
