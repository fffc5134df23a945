// VideoColor: a palette colour with its depth offset, the RGBA and one-byte packed forms around it, and the
// distances between colours.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/error.h"

namespace kestrodyn::types {

// A colour that reports 16-bit channels (0 to 65535) in 32-bit integers.
struct RGBA64 {
  uint32_t R = 0, G = 0, B = 0, A = 0;
  friend bool operator==(const RGBA64&, const RGBA64&) = default;
};

// A plain 8-bit RGBA colour.
struct RGBA8 {
  uint8_t R = 0, G = 0, B = 0, A = 0;
  friend bool operator==(const RGBA8&, const RGBA8&) = default;
};

// One-byte packed colours, each keeping the top bits of every channel.
enum class RGB332 : uint8_t {};
enum class RGB323 : uint8_t {};
enum class RGB233 : uint8_t {};

// A palette colour: four channels and a signed depth offset used by the voxel
// renderer.
struct VideoColor {
  uint8_t Red = 0;
  uint8_t Green = 0;
  uint8_t Blue = 0;
  uint8_t Alpha = 0;
  int8_t Offset = 0;

  friend bool operator==(const VideoColor&, const VideoColor&) = default;

  RGBA8 ToColorRGBA() const { return {Red, Green, Blue, Alpha}; }
  // Channels scaled by alpha / 255 (the argument, not Alpha), opaque.
  RGBA8 ToColorNRGBA(uint8_t alpha) const;
  // Each channel as channel * 256 + 255.
  RGBA64 ToRGBA() const;
  std::array<float, 4> ToFRGBA() const;
  std::array<double, 4> ToFRGBA64() const;
  uint32_t ToUintRGBA() const;
  void FromUintRGBA(uint32_t v);

  types::RGB332 RGB332() const;
  types::RGB323 RGB323() const;
  types::RGB233 RGB233() const;

  std::vector<uint8_t> MarshalBinary() const;
  Error UnmarshalBinary(std::span<const uint8_t> data);
  std::string String() const;

  VideoColor Desaturate() const;
  VideoColor Tint(uint8_t r, uint8_t g, uint8_t b) const;
  VideoColor ChangeSaturation(double change) const;

  // (L, a, b), L on a 0 to 255 scale.
  std::array<double, 3> ToCIELAB() const;
};

// Distances ignore alpha and offset.
double EuclideanDistance(const VideoColor& a, const VideoColor& b);
double PerceptualDistance(const VideoColor& a, const VideoColor& b);

RGB332 Color2RGB332(const RGBA64& c);
RGB323 Color2RGB323(const RGBA64& c);
RGB233 Color2RGB233(const RGBA64& c);

}  // namespace kestrodyn::types
