// The byte forms of a layer's bounds and position.
#include "core/types/layer_rect.h"

#include "core/types/le16.h"

namespace kestrodyn::types {

std::vector<uint8_t> LayerRect::MarshalBinary() const {
  std::vector<uint8_t> out;
  // This order must match the offsets 0, 2, 4 and 6 that UnmarshalBinary reads.
  for (uint16_t v : {X0, Y0, X1, Y1}) PutLE16(out, v);
  return out;
}

Error LayerRect::UnmarshalBinary(std::span<const uint8_t> data) {
  // Tested before the first assignment, so short input leaves the bounds unchanged. Bytes after
  // the eighth are ignored.
  if (data.size() < 8) return Error("not enough data for LayerRect");
  X0 = GetLE16(data, 0);
  Y0 = GetLE16(data, 2);
  X1 = GetLE16(data, 4);
  Y1 = GetLE16(data, 6);
  return {};
}

std::vector<uint8_t> LayerPos::MarshalBinary() const {
  std::vector<uint8_t> out;
  // Negative values go out in two's complement: -2 is written as FE FF, and the cast on reading
  // restores it.
  for (int16_t v : {X, Y, Z}) PutLE16(out, static_cast<uint16_t>(v));
  return out;
}

Error LayerPos::UnmarshalBinary(std::span<const uint8_t> data) {
  if (data.size() < 6) return Error("not enough data for LayerPos");
  X = static_cast<int16_t>(GetLE16(data, 0));
  Y = static_cast<int16_t>(GetLE16(data, 2));
  Z = static_cast<int16_t>(GetLE16(data, 4));
  return {};
}

}  // namespace kestrodyn::types
