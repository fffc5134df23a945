// The indexed video buffer of an extended hi-res layer: one colour index per pixel, four pixels to a word, the first
// pixel of a word in bits 24-31 and the fourth in bits 0-7.
//
//   IndexedVideoBuffer b(mm.GetHintedMemorySlice(slot, "XGR1"), 280, 192);
//   b.Plot(x, y, c);          // the low byte of c; outside the buffer nothing
//   b.GetTransactions();      // the change list, emptied
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "core/hires/shape_surface.h"
#include "core/memory/memory_control_block.h"

namespace kestrodyn::hires {

// By pixel position in its word: its bits, the bits a plot keeps, and its shift.
extern const std::array<uint64_t, 4> OffsetMask;
extern const std::array<uint64_t, 4> OffsetMaskClear;
extern const std::array<int, 4> OffsetRotate;

class IndexedVideoBuffer final : public ShapeSurface {
 public:
  using Transactions = std::map<int64_t, uint64_t>;

  IndexedVideoBuffer(memory::MemoryControlBlock block, int width, int height)
      : data(std::move(block)), width(width), height(height) {}

  void Clear(uint64_t v) override;
  int ColorAt(int x, int y) override;
  std::vector<int> ColorsForScanLine(std::span<const uint64_t> words) override;
  void Fill(int c) override;
  int OffsetToScanline(int o) override { return width == 0 ? 0 : (o * 4) / width; }
  void Plot(int x, int y, int c) override;
  int XYToOffset(int, int) override { return 0; }

  int GetWidth() const { return width; }
  int GetHeight() const { return height; }
  std::vector<uint64_t> GetData() const { return data.ReadSlice(0, data.Size); }
  static std::array<int, 4> UnpackPixels(uint64_t w);

  void Repaint() { txns = Transactions{{-2, 0}}; }
  void ClearTransactions() { txns.clear(); }
  bool HasTransactions() const { return !txns.empty(); }
  Transactions GetTransactions() { return std::exchange(txns, Transactions{}); }

 protected:
  void ApplySprite(bool draw) override;

 private:
  memory::MemoryControlBlock data;
  int width, height;
  Transactions txns;
};

}  // namespace kestrodyn::hires
