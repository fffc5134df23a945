// LayerRect, LayerPos and LayerPosMod: a layer's bounds and position offsets, with their byte forms.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/error.h"

namespace kestrodyn::types {

// The bounds of a layer, both corners inclusive.
struct LayerRect {
  uint16_t X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;

  bool Contains(uint16_t x, uint16_t y) const { return X0 <= x && x <= X1 && Y0 <= y && y <= Y1; }
  bool Equals(const LayerRect& o) const { return X0 == o.X0 && Y0 == o.Y0 && X1 == o.X1 && Y1 == o.Y1; }

  // 8 bytes, each field low byte first.
  std::vector<uint8_t> MarshalBinary() const;
  Error UnmarshalBinary(std::span<const uint8_t> data);
};

// The position offset of a layer.
struct LayerPos {
  int16_t X = 0, Y = 0, Z = 0;

  // 6 bytes, each field low byte first.
  std::vector<uint8_t> MarshalBinary() const;
  Error UnmarshalBinary(std::span<const uint8_t> data);
};

// An offset of all layers of a slot in percent of the screen.
struct LayerPosMod {
  double XPercent = 0;
  double YPercent = 0;
};

}  // namespace kestrodyn::types
