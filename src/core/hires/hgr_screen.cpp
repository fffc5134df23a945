// Plotting, reading and colour decoding of the hi-res screen.
#include "core/hires/hgr_screen.h"

#include <algorithm>
#include <cstring>

#include "base/panic.h"
#include "base/str_printf.h"
#include "core/settings/settings.h"

namespace kestrodyn::hires {

const std::array<std::array<uint8_t, 8>, 2> HGRColorMasks = {{
    {0x00, 0x2A, 0x55, 0x7F, 0x80, 0xAA, 0xD5, 0xFF},
    {0x00, 0x55, 0x2A, 0x7F, 0x80, 0xD5, 0xAA, 0xFF},
}};
const std::array<uint8_t, 7> HGRHMask = {0x81, 0x82, 0x84, 0x88, 0x90, 0xA0, 0xC0};
const std::array<uint8_t, 8> HGRColorHint = {2, 1, 6, 5, 1, 2, 5, 6};

std::shared_ptr<HGRScreen> NewHGRScreen(memory::MemoryControlBlock block) {
  if (block.Size < kHGRWords) throw Panic(StrPrintf("bad hgr buffer - got %d bytes", static_cast<int>(block.Size)));
  return std::make_shared<HGRScreen>(std::move(block));
}

int HGRScreen::DotOffset(int x, int y) const {
  if (x < 0 || x >= kHGRWidth || y < 0 || y >= kHGRHeight) return -1;
  const int off = HGRLineStart(y) + x / 7;
  return off < Data.Size ? off : -1;
}

void HGRScreen::Plot(int x, int y, int c) {
  const int off = DotOffset(x, y);
  if (off < 0) return;
  const uint64_t b = Data.Read(off);
  const uint64_t m = HGRHMask[x % 7];
  const uint64_t p = HGRColorMasks[(x / 7) % 2][c & 7];
  Data.Write(off, (b & ~m) | (p & m));
}

void HGRScreen::Fill(int c) {
  // Every dot of a byte plotted with one colour leaves the byte equal to the
  // colour's pattern for its column.
  for (int y = 0; y < kHGRHeight; y++) {
    const int start = HGRLineStart(y);
    for (int i = 0; i < kLineBytes; i++) Data.Write(start + i, HGRColorMasks[i % 2][c & 7]);
  }
}

void HGRScreen::Clear(uint64_t v) {
  for (int64_t o = 0; o < Data.Size; o++) Data.Write(o, v);
}

namespace {

// The colours the seven dots of a byte show before their neighbours count, by
// byte value and column parity: one look-up per byte instead of one per dot.
struct RawTable {
  RawTable() {
    for (int parity = 0; parity < 2; parity++)
      for (int b = 0; b < 256; b++)
        for (int k = 0; k < 7; k++)
          dots[parity][b][k] = (b & (1 << k)) ? HGRColorHint[parity * 4 + (k % 2) + ((b & 0x80) ? 2 : 0)] : 0;
  }
  uint8_t dots[2][256][7];
};
const RawTable kRaw;

}  // namespace

void HGRScreen::DecodeScanLine(std::span<const uint64_t> words, std::span<int, kHGRWidth> out) {
  std::array<uint8_t, kHGRWidth + 2> raw{};  // one guard dot each side
  const size_t n = std::min<size_t>(words.size(), kLineBytes);
  for (size_t i = 0; i < n; i++) std::memcpy(&raw[1 + i * 7], kRaw.dots[i % 2][words[i] & 0xFF], 7);
  if (settings::DHGRMono.load(std::memory_order_relaxed)) {
    for (int x = 0; x < kHGRWidth; x++) out[x] = raw[x + 1] ? 15 : 0;
    return;
  }
  // Selects, not branches: the dots of a picture do not follow a pattern.
  for (int x = 0; x < kHGRWidth; x++) {
    const int left = raw[x], here = raw[x + 1], right = raw[x + 2];
    const int lit = (left | right) ? 7 : here;
    // A dark dot between two dots of one colour takes that colour; a guard dot
    // is dark, so the end dots take none.
    const int dark = left == right ? left : 0;
    out[x] = here ? lit : dark;
  }
}

std::vector<int> HGRScreen::ColorsForScanLine(std::span<const uint64_t> words) {
  std::vector<int> out(kHGRWidth);
  DecodeScanLine(words, std::span<int, kHGRWidth>(out.data(), kHGRWidth));
  return out;
}

int HGRScreen::ColorAt(int x, int y) {
  if (x < 0 || x >= kHGRWidth || y < 0 || y >= kHGRHeight) return 0;
  std::array<uint64_t, kLineBytes> line;
  const int start = HGRLineStart(y);
  for (int i = 0; i < kLineBytes; i++) line[i] = Data.Read(start + i);
  std::array<int, kHGRWidth> out;
  DecodeScanLine(line, out);
  return out[x];
}

int HGRScreen::OffsetToScanline(int o) { return ((o % 128) / 40) * 64 + ((o % 1024) / 128) * 8 + o / 1024; }

bool HGRScreen::PixelAt(int x, int y) const {
  const int off = DotOffset(x, y);
  return off >= 0 && (Data.Read(off) & (1u << (x % 7)));
}

void HGRScreen::SetPixelAt(int x, int y) {
  const int off = DotOffset(x, y);
  if (off >= 0) Data.Write(off, Data.Read(off) | (1u << (x % 7)));
}

void HGRScreen::ClearPixelAt(int x, int y) {
  const int off = DotOffset(x, y);
  if (off >= 0) Data.Write(off, Data.Read(off) & ~uint64_t{1u << (x % 7)});
}

void HGRScreen::Poke(int o, uint64_t v, bool quiet) {
  if (o < 0 || o >= kHGRWords) return;
  if (!quiet) {
    // The words outside the lines count to the last third.
    const int line = std::min((o % 128) / 40, 2) * 64 + ((o % 1024) / 128) * 8 + o / 1024;
    SLUpdated[static_cast<size_t>(line)] = clock->NowNanos();
  }
  Data.Write(o, v);
}

std::pair<std::vector<uint64_t>, int> HGRScreen::GetScanLineChange() {
  const int64_t now = clock->NowNanos();
  for (int y = 0; y < kHGRHeight; y++) {
    const int64_t stamp = SLUpdated[static_cast<size_t>(y)];
    if (stamp > 0 && now - stamp > 5'000'000) {
      SLUpdated[static_cast<size_t>(y)] = 0;
      const int start = HGRLineStart(y);
      return {Data.ReadSlice(start, start + kLineBytes), y};
    }
  }
  return {{}, -1};
}

void HGRScreen::ApplySprite(bool draw) {
  for (int key : Spritedata.Keys()) {
    const int x = key % kShapeWidth, y = key / kShapeWidth;
    if (draw) {
      Plot(x, y, Spritedata.Value(key));
    } else if (PixelAt(x, y)) {
      ClearPixelAt(x, y);
    } else {
      CollisionCount++;
      SetPixelAt(x, y);
    }
  }
}

}  // namespace kestrodyn::hires
