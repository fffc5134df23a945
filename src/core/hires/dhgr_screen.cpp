// Plotting, reading and colour decoding of the double hi-res screen.
#include "core/hires/dhgr_screen.h"

#include <algorithm>

#include "base/panic.h"
#include "base/str_printf.h"
#include "core/settings/settings.h"

namespace kestrodyn::hires {

// Keeps the double hi-res picture as single dots, seven to a word, and derives colours from them.
// Plotting, filling and sprites turn a colour into a four-dot pattern through the first table and
// change only the low seven bits of a word. Reading goes the other way: a line's words are put in
// column order and DecodeScanLine runs over them from the left, looking up the last four dots in
// the second table.
const std::array<uint8_t, 16> DHGRBytePatterns = {0x00, 0x08, 0x44, 0x4C, 0x22, 0x2A, 0x66, 0x6E,
                                                  0x11, 0x19, 0x55, 0x5D, 0x33, 0x3B, 0x77, 0x7F};
// Must stay the inverse of DHGRBytePatterns, or a plotted colour reads back as another: colour 2
// has 0x44, whose bits 6 to 3 are 1000, and entry 8 here is 2.
const std::array<uint8_t, 16> DHGRPaletteToLores = {0, 1, 8, 9, 4, 5, 12, 13, 2, 3, 10, 11, 6, 7, 14, 15};

std::shared_ptr<DHGRScreen> NewDHGRScreen(memory::MemoryControlBlock block) {
  if (block.Size < kDHGRWords) throw Panic(StrPrintf("bad dhgr buffer - got %d bytes", static_cast<int>(block.Size)));
  return std::make_shared<DHGRScreen>(std::move(block));
}

void DHGRScreen::SetDot(int x, int y, bool on) {
  if (x < 0 || x >= kDHGRWidth || y < 0 || y >= kHGRHeight) return;
  // Dot 30 is bit 2 of column 4, the lowest bit being the leftmost dot.
  const int off = ColumnOffset(x / 7, y);
  const uint64_t b = Data.Read(off), bit = 1u << (x % 7);
  Data.Write(off, on ? b | bit : b & ~bit);
}

bool DHGRScreen::PixelAt(int x, int y) const {
  if (x < 0 || x >= kDHGRWidth || y < 0 || y >= kHGRHeight) return false;
  return Data.Read(ColumnOffset(x / 7, y)) & (1u << (x % 7));
}

void DHGRScreen::SetPixelAt(int x, int y) { SetDot(x, y, true); }
void DHGRScreen::ClearPixelAt(int x, int y) { SetDot(x, y, false); }
void DHGRScreen::Plot560(int x, int y, int c) { SetDot(x, y, (c & 1) != 0); }

void DHGRScreen::Plot140(int g, int y, int c) {
  // Plot sends -1 for a negative x, because -1 / 4 would be 0 and paint group 0.
  if (g < 0 || g >= kDHGRWidth / 4 || y < 0 || y >= kHGRHeight) return;
  const int pattern = DHGRBytePatterns[c & 15];
  for (int i = 0; i < 4; i++) SetDot(4 * g + i, y, (pattern >> (6 - i)) & 1);
}

void DHGRScreen::Fill(int c) {
  // The dots of a line repeat every 28 dots (4 bytes); bit 7 of each byte stays.
  const int pattern = DHGRBytePatterns[c & 15];
  std::array<uint8_t, 4> bytes{};
  // Colour 2 lights dots 0, 4, 8 and so on to 24, which gives the bytes 0x11, 0x22, 0x44 and 0x08.
  for (int x = 0; x < 28; x++)
    if ((pattern >> (6 - x % 4)) & 1) bytes[x / 7] |= static_cast<uint8_t>(1u << (x % 7));
  for (int y = 0; y < kHGRHeight; y++)
    for (int k = 0; k < kDHGRColumns; k++) {
      const int off = ColumnOffset(k, y);
      Data.Write(off, (Data.Read(off) & ~uint64_t{0x7F}) | bytes[k % 4]);
    }
}

void DHGRScreen::Clear(uint64_t v) {
  for (int64_t o = 0; o < Data.Size; o++) Data.Write(o, v);
}

void DHGRScreen::DecodeScanLine(std::span<const uint64_t> bytes, std::span<int, kDHGRWidth> out) {
  const bool mono = settings::DHGRMono.load(std::memory_order_relaxed);
  const size_t n = std::min<size_t>(bytes.size(), kDHGRColumns);
  std::fill(out.begin(), out.end(), 0);
  unsigned d = 0, last = 0;
  for (size_t i = 0; i < n; i++) {
    const uint64_t b = bytes[i];
    for (int k = 0; k < 7; k++) {
      const unsigned bit = (b >> k) & 1;
      const int x = static_cast<int>(i) * 7 + k;
      // d holds the last four dots, across group borders too. On a dark line with only dot 0 lit,
      // d is 8 at dot 3, so colour 2 shows on dots 3 to 6.
      d = ((d << 1) & 15) | bit;
      // A group's colour is fixed at its last dot, or at once by four lit dots.
      last = (x % 4 == 3 || d == 15) ? d : last;
      out[x] = mono ? (bit ? 15 : 0) : DHGRPaletteToLores[last];
    }
  }
}

std::vector<int> DHGRScreen::ColorsForScanLine(std::span<const uint64_t> bytes) {
  std::vector<int> out(kDHGRWidth);
  DecodeScanLine(bytes, std::span<int, kDHGRWidth>(out.data(), kDHGRWidth));
  return out;
}

std::array<uint64_t, kDHGRColumns> DHGRScreen::InterleavedLine(int y) const {
  std::array<uint64_t, kDHGRColumns> line{};
  for (int k = 0; k < kDHGRColumns; k++) line[k] = Data.Read(ColumnOffset(k, y));
  return line;
}

int DHGRScreen::ColorAt(int x, int y) {
  if (x < 0 || x >= kDHGRWidth || y < 0 || y >= kHGRHeight) return 0;
  // The whole line is decoded because a dot's colour depends on the dots to its left.
  const auto line = InterleavedLine(y);
  std::array<int, kDHGRWidth> out;
  DecodeScanLine(line, out);
  return out[x];
}

int DHGRScreen::OffsetToScanline(int o) {
  o = ((o % kHGRWords) + kHGRWords) % kHGRWords;
  return ((o % 128) / 40) * 64 + ((o % 1024) / 128) * 8 + o / 1024;
}

void DHGRScreen::ApplySprite(bool draw) {
  // A shape position x of the 280-dot grid is the dot pair 2x, 2x + 1.
  for (int key : Spritedata.Keys()) {
    const int x = 2 * (key % kShapeWidth), y = key / kShapeWidth;
    if (draw) {
      // Plot paints the whole four-dot group, so shape positions 10 and 11 both land in group 5
      // and the later key decides its colour.
      Plot(x, y, Spritedata.Value(key));
    } else if (PixelAt(x, y)) {
      // The left dot alone decides for the pair.
      ClearPixelAt(x, y);
      ClearPixelAt(x + 1, y);
    } else {
      CollisionCount++;
      SetPixelAt(x, y);
      SetPixelAt(x + 1, y);
    }
  }
}

}  // namespace kestrodyn::hires
