// VideoPalette: an ordered list of colours with nearest-colour matching, dither tables and its byte form.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/error.h"
#include "core/types/video_color.h"

namespace kestrodyn::types {

// An ordered list of colours with nearest-colour matching and dither tables.
// Matching fills the caches, so a palette is complete before it is matched
// against, and two tasks must not match against one palette at once.
class VideoPalette {
 public:
  // Index 0 to 255 of a table holds the palette indices for that packed code.
  using DitherTable = std::vector<std::vector<int>>;

  VideoPalette() = default;
  explicit VideoPalette(std::vector<VideoColor> items) : Items(std::move(items)) {}

  // The colour at index modulo the size; none for a negative remainder or an
  // empty palette.
  std::optional<VideoColor> Get(int index) const;
  void SetColor(int index, const VideoColor& c);
  int Size() const { return static_cast<int>(Items.size()); }
  void Add(const VideoColor& c) { Items.push_back(c); }

  VideoPalette Desaturate() const;
  VideoPalette Tint(uint8_t r, uint8_t g, uint8_t b) const;

  // The byte form holds at most 255 colours; later ones are left out.
  std::vector<uint8_t> MarshalBinary() const;
  Error UnmarshalBinary(std::span<const uint8_t> data);

  // The nearest colour's index, -1 for an empty palette.
  int GetMatch(const VideoColor& c, bool perceptual);
  int GetMatch(const RGBA64& c, bool perceptual);
  // The nearest colour and the one that was nearest before it, or -1.
  std::pair<int, int> GetTwoMatch(const RGBA64& c) const;
  const DitherTable& GetDitherPalette(uint8_t colorSpace);
  int GetClosestIndex(uint8_t colorSpace, int x, int y, const RGBA64& c, float boost);

  std::string String() const;

  std::vector<VideoColor> Items;
  std::optional<DitherTable> DitherPalette;
  uint8_t ColorSpace = 0;

 private:
  // A colour as it was passed: its kind (0 a palette colour, 1 a 16-bit one)
  // and its components, so one visible colour in two kinds takes two entries.
  using CacheKey = std::array<uint32_t, 6>;
  // A dithered picture looks up every pixel, so the caches hash.
  struct KeyHash {
    size_t operator()(const CacheKey& k) const {
      uint64_t h = 0;
      for (uint32_t v : k) h = (h ^ v) * 0x9E3779B97F4A7C15u;
      return static_cast<size_t>(h ^ h >> 29);
    }
  };
  int Match(const CacheKey& key, const RGBA64& c, bool perceptual);

 public:
  std::unordered_map<CacheKey, int, KeyHash> PCache;
  std::unordered_map<CacheKey, int, KeyHash> ECache;
};

}  // namespace kestrodyn::types
