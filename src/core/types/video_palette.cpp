// The palette's colours, desaturated and tinted copies, its byte form, cached nearest-colour matching and
// dither tables.
#include "core/types/video_palette.h"

#include <cmath>

namespace kestrodyn::types {

namespace {

// Holds the palette's lookups, copies and byte form. Nearest-colour matching compares a colour
// with the items in turn and remembers the answer in a cache per distance measure. Dithering
// instead reduces a colour to a one-byte code and looks that up in a table, which is built on
// first use and kept for one colour space at a time. Colour spaces 0, 1 and 2 mean the 332, 323
// and 233 packings throughout, so LowBits, Expand and GetClosestIndex must agree on them.
constexpr int kMarshalLimit = 255;

// One mask per channel, ORed into a palette colour to blur it to the precision of a packed code.
struct Reduction {
  uint8_t r, g, b;
};

// The low bits that each colour space drops, set.
Reduction LowBits(uint8_t cs) {
  switch (cs) {
    case 0:
      return {0x1F, 0x1F, 0x3F};
    case 1:
      return {0x1F, 0x3F, 0x1F};
    default:
      return {0x3F, 0x1F, 0x1F};
  }
}

// Unpacks code k into a colour whose dropped bits are all set, the same bits that LowBits gives. A
// palette colour with the same code therefore lands at distance 0. In space 0, code 0xCC becomes
// red 0xDF, green 0x7F and blue 0x3F.
VideoColor Expand(uint8_t cs, int k) {
  switch (cs) {
    case 0:
      return {static_cast<uint8_t>((k & 0xE0) | 0x1F), static_cast<uint8_t>(((k & 0x1C) * 8) | 0x1F),
              static_cast<uint8_t>(((k & 0x03) * 64) | 0x3F), 255, 0};
    case 1:
      return {static_cast<uint8_t>((k & 0xE0) | 0x1F), static_cast<uint8_t>(((k & 0x18) * 8) | 0x3F),
              static_cast<uint8_t>(((k & 0x07) * 32) | 0x1F), 255, 0};
    default:
      return {static_cast<uint8_t>((k & 0xC0) | 0x3F), static_cast<uint8_t>(((k & 0x38) * 4) | 0x1F),
              static_cast<uint8_t>(((k & 0x07) * 32) | 0x1F), 255, 0};
  }
}

}  // namespace

std::optional<VideoColor> VideoPalette::Get(int index) const {
  // Must come before the modulo, which would divide by zero on an empty palette.
  if (Items.empty()) return std::nullopt;
  // The remainder takes the sign of index: with 16 colours, 18 gives 2, -3 is refused, and -16
  // gives 0 and so the first colour.
  const int i = index % Size();
  if (i < 0) return std::nullopt;
  return Items[i];
}

void VideoPalette::SetColor(int index, const VideoColor& c) {
  if (index >= 0 && index < Size()) Items[index] = c;
}

VideoPalette VideoPalette::Desaturate() const {
  VideoPalette out;
  for (const VideoColor& c : Items) out.Add(c.Desaturate());
  return out;
}

VideoPalette VideoPalette::Tint(uint8_t r, uint8_t g, uint8_t b) const {
  VideoPalette out;
  // Greying first means that the hue comes from the tint alone and not from the original colour.
  for (const VideoColor& c : Items) out.Add(c.Desaturate().Tint(r, g, b));
  return out;
}

std::vector<uint8_t> VideoPalette::MarshalBinary() const {
  // The count has to fit in the single leading byte. A palette of 300 colours is written as 255,
  // in 1 + 5 * 255 = 1276 bytes.
  const int n = Size() < kMarshalLimit ? Size() : kMarshalLimit;
  std::vector<uint8_t> out;
  out.reserve(1 + 5 * n);
  out.push_back(static_cast<uint8_t>(n));
  for (int i = 0; i < n; i++) {
    const std::vector<uint8_t> c = Items[i].MarshalBinary();
    out.insert(out.end(), c.begin(), c.end());
  }
  return out;
}

Error VideoPalette::UnmarshalBinary(std::span<const uint8_t> data) {
  // A count of 3 needs 16 bytes. The entries are then decoded into a separate list, so a failure
  // here leaves Items as they were, and each decode gets exactly the five bytes it requires.
  if (data.empty() || data.size() < 1 + 5 * size_t{data[0]}) return Error("Not enough data");
  std::vector<VideoColor> items(data[0]);
  for (size_t i = 0; i < items.size(); i++) items[i].UnmarshalBinary(data.subspan(1 + 5 * i, 5));
  Items = std::move(items);
  return {};
}

int VideoPalette::GetMatch(const VideoColor& c, bool perceptual) {
  // Alpha and Offset are part of the key but not of the comparison, so colours differing only in
  // those take separate entries with the same answer.
  return Match({0, c.Red, c.Green, c.Blue, c.Alpha, static_cast<uint8_t>(c.Offset)}, c.ToRGBA(), perceptual);
}

int VideoPalette::GetMatch(const RGBA64& c, bool perceptual) {
  return Match({1, c.R, c.G, c.B, c.A, 0}, c, perceptual);
}

int VideoPalette::Match(const CacheKey& key, const RGBA64& c, bool perceptual) {
  auto& cache = perceptual ? PCache : ECache;
  // A remembered index is returned without looking at Items again, so it reflects the colours
  // present when it was first worked out.
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  // Taking the high byte undoes ToRGBA: 200 was widened to 51455, and 51455 >> 8 is 200.
  const VideoColor target{static_cast<uint8_t>(c.R >> 8), static_cast<uint8_t>(c.G >> 8),
                          static_cast<uint8_t>(c.B >> 8), 255, 0};
  int best = -1;
  double lowest = 999999999.0;
  for (int i = 0; i < Size(); i++) {
    const double d = perceptual ? PerceptualDistance(target, Items[i]) : EuclideanDistance(target, Items[i]);
    // The strict comparison keeps the lowest index when several colours are equally near.
    if (d < lowest) {
      best = i;
      lowest = d;
    }
  }
  cache.emplace(key, best);
  return best;
}

std::pair<int, int> VideoPalette::GetTwoMatch(const RGBA64& c) const {
  int best = -1, second = -1;
  double lowest = 999999999.0;
  for (int i = 0; i < Size(); i++) {
    const RGBA64 p = Items[i].ToRGBA();
    const double dr = static_cast<double>(c.R) - p.R, dg = static_cast<double>(c.G) - p.G,
                 db = static_cast<double>(c.B) - p.B;
    const double d = std::sqrt(dr * dr + dg * dg + db * db);
    if (d < lowest) {
      // The second result is the previous leader, not the runner-up. Distances 5, 9, 3 give
      // indices 2 and 0, while 3, 5 give 0 and -1, because nothing led before the first.
      second = best;
      best = i;
      lowest = d;
    }
  }
  return {best, second};
}

const VideoPalette::DitherTable& VideoPalette::GetDitherPalette(uint8_t colorSpace) {
  // The returned reference is to the stored table, so a later call with another colour space
  // replaces what it refers to.
  if (DitherPalette && colorSpace == ColorSpace) return *DitherPalette;
  ColorSpace = colorSpace;
  if (colorSpace > 2) {
    // An unknown space gets a single entry, which matches the key of 0 that GetClosestIndex keeps
    // for it.
    DitherPalette = DitherTable(1, std::vector<int>{0});
    return *DitherPalette;
  }
  const Reduction low = LowBits(colorSpace);
  std::vector<VideoColor> reduced;
  reduced.reserve(Items.size());
  for (const VideoColor& c : Items)
    reduced.push_back({static_cast<uint8_t>(c.Red | low.r), static_cast<uint8_t>(c.Green | low.g),
                       static_cast<uint8_t>(c.Blue | low.b), c.Alpha, 0});
  DitherTable table(256);
  for (int k = 0; k < 256; k++) {
    const VideoColor e = Expand(colorSpace, k);
    int best = 0;
    int lowest = -1;
    for (size_t i = 0; i < reduced.size(); i++) {
      const int dr = reduced[i].Red - e.Red, dg = reduced[i].Green - e.Green, db = reduced[i].Blue - e.Blue;
      const int d = static_cast<int>(std::sqrt(static_cast<double>(dr * dr + dg * dg + db * db)));
      // A negative lowest marks that nothing has been compared yet. Distances are cut to whole
      // numbers, and on a tie the earlier colour stays.
      if (lowest < 0 || d < lowest) {
        best = static_cast<int>(i);
        lowest = d;
      }
    }
    table[k] = {best};
  }
  DitherPalette = std::move(table);
  return *DitherPalette;
}

int VideoPalette::GetClosestIndex(uint8_t colorSpace, int, int, const RGBA64& c, float) {
  int key = 0;
  if (colorSpace == 0) key = static_cast<int>(Color2RGB332(c));
  if (colorSpace == 1) key = static_cast<int>(Color2RGB323(c));
  if (colorSpace == 2) key = static_cast<int>(Color2RGB233(c));
  // The tables built here hold one index per code, so the checkerboard pick
  // between several never arises.
  return GetDitherPalette(colorSpace)[key][0];
}

std::string VideoPalette::String() const {
  std::string out;
  for (size_t i = 0; i < Items.size(); i++) {
    if (i > 0) out += ';';
    out += Items[i].String();
  }
  return out;
}

}  // namespace kestrodyn::types
