// The double hi-res screen: 560 x 192 dots in two 8192-word halves of one block (the second half holds the even
// byte columns), with the sixteen lo-res colours, each a group of four dots.
//
//   auto s = NewDHGRScreen(mm.GetHintedMemorySlice(slot, "DHR1"));  // a Panic when the block is too small
//   s->Plot(x, y, c);        // paints the four-dot group that holds dot x (0-559)
//   s->ColorAt(x, y);        // 0-15
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/hires/hgr_screen.h"
#include "core/hires/shape_surface.h"
#include "core/memory/memory_control_block.h"

namespace kestrodyn::hires {

constexpr int kDHGRWidth = 560;
constexpr int kDHGRColumns = 80;
constexpr int kDHGRWords = 16384;

// The first pattern byte of each colour: bits 6, 5, 4 and 3 give dots 0 to 3
// of its group.
extern const std::array<uint8_t, 16> DHGRBytePatterns;
// A four-dot pattern (first dot in bit 3) to its lo-res colour.
extern const std::array<uint8_t, 16> DHGRPaletteToLores;

class DHGRScreen final : public ShapeSurface {
 public:
  explicit DHGRScreen(memory::MemoryControlBlock block) : Data(std::move(block)) {}

  void Clear(uint64_t v) override;
  int ColorAt(int x, int y) override;
  // The 560 colours of one interleaved line of 80 bytes.
  std::vector<int> ColorsForScanLine(std::span<const uint64_t> bytes) override;
  void Fill(int c) override;
  int OffsetToScanline(int o) override;
  void Plot(int x, int y, int c) override { Plot140(x < 0 ? -1 : x / 4, y, c); }
  int XYToOffset(int x, int y) override { return HGRLineStart(y) + kHGRWords * (((x / 7) + 1) % 2); }

  static void DecodeScanLine(std::span<const uint64_t> bytes, std::span<int, kDHGRWidth> out);
  // The 80 bytes of line y in column order.
  std::array<uint64_t, kDHGRColumns> InterleavedLine(int y) const;

  // Paints group g (0-139) of line y with colour c mod 16.
  void Plot140(int g, int y, int c);
  // Sets dot x when c is odd, clears it when even.
  void Plot560(int x, int y, int c);
  bool PixelAt(int x, int y) const;
  void SetPixelAt(int x, int y);
  void ClearPixelAt(int x, int y);

  memory::MemoryControlBlock Data;
  std::array<int64_t, kHGRHeight> SLUpdated{};

 protected:
  void ApplySprite(bool draw) override;

 private:
  // The word of byte column k of line y.
  static int ColumnOffset(int k, int y) { return HGRLineStart(y) + (k % 2 == 0 ? kHGRWords : 0) + k / 2; }
  void SetDot(int x, int y, bool on);
};

// A Panic with "bad dhgr buffer - got %d bytes" when the block has fewer than 16384 words.
std::shared_ptr<DHGRScreen> NewDHGRScreen(memory::MemoryControlBlock block);

}  // namespace kestrodyn::hires
