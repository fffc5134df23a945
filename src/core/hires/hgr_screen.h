// The hi-res screen: 280 x 192 dots in the Apple II hi-res layout inside a slot's memory block.
//
//   auto s = NewHGRScreen(mm.GetHintedMemorySlice(slot, "HGR1"));   // a Panic when the block is too small
//   s->Plot(10, 20, 3);            // dots outside 0-279 x 0-191 are not drawn
//   s->ColorAt(10, 20);            // 0, 1, 2, 5, 6, 7 (0 or 15 with DHGRMono)
//
// The screen owns no pixels: every dot lives in the block.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "base/clock.h"
#include "core/hires/shape_surface.h"
#include "core/memory/memory_control_block.h"

namespace kestrodyn::hires {

constexpr int kHGRWidth = 280;
constexpr int kHGRHeight = 192;
constexpr int kHGRWords = 8192;
constexpr int kLineBytes = 40;

// Word offset of the first byte of line y (0-191); the 8 words at the end of
// each 128-word stretch belong to no line.
constexpr int HGRLineStart(int y) { return 1024 * (y % 8) + 128 * ((y / 8) % 8) + 40 * (y / 64); }

// The byte of each colour 0-7, by the parity of the byte column.
extern const std::array<std::array<uint8_t, 8>, 2> HGRColorMasks;
// The bits one dot owns, by x mod 7: its own bit and the palette bit.
extern const std::array<uint8_t, 7> HGRHMask;
// The colour a lit dot shows: (byte column mod 2) * 4 + (bit mod 2) + 2 * palette bit.
extern const std::array<uint8_t, 8> HGRColorHint;

class HGRScreen final : public ShapeSurface {
 public:
  explicit HGRScreen(memory::MemoryControlBlock block) : Data(std::move(block)) {}

  void Clear(uint64_t v) override;
  int ColorAt(int x, int y) override;
  std::vector<int> ColorsForScanLine(std::span<const uint64_t> words) override;
  void Fill(int c) override;
  int OffsetToScanline(int o) override;
  void Plot(int x, int y, int c) override;
  int XYToOffset(int, int y) override { return HGRLineStart(y); }

  // The colours of one line's 40 words into out, without allocating; missing
  // words count as 0, extra words are ignored.
  static void DecodeScanLine(std::span<const uint64_t> words, std::span<int, kHGRWidth> out);

  bool PixelAt(int x, int y) const;
  void SetPixelAt(int x, int y);
  void ClearPixelAt(int x, int y);

  // Writes v at offset o (0-8191, else nothing); unless quiet, stamps the
  // offset's scan line with the time first.
  void Poke(int o, uint64_t v, bool quiet);
  // The first line (0-191) stamped more than 5 ms ago: its stamp is cleared
  // and its 40 words returned with its number; else an empty list and -1.
  std::pair<std::vector<uint64_t>, int> GetScanLineChange();
  void HLine(int x0, int y0, int x1, int y1, int c) { BrenshamLine(x0, y0, x1, y1, c, *this); }

  void SetClock(Clock& c) { clock = &c; }

  memory::MemoryControlBlock Data;
  std::array<int64_t, kHGRHeight> SLUpdated{};

 protected:
  void ApplySprite(bool draw) override;

 private:
  // The word offset of dot (x, y), or -1 when it is off the screen or block.
  int DotOffset(int x, int y) const;
  Clock* clock = &SystemClock();
};

// A Panic with "bad hgr buffer - got %d bytes" when the block has fewer than 8192 words.
std::shared_ptr<HGRScreen> NewHGRScreen(memory::MemoryControlBlock block);

}  // namespace kestrodyn::hires
