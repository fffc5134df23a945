#include "core/types/layer_rect.h"

namespace kestrodyn::types {

namespace {

void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(v & 0xFF);
  out.push_back(v >> 8);
}

uint16_t Get16(std::span<const uint8_t> data, size_t at) { return data[at] | data[at + 1] << 8; }

}  // namespace

std::vector<uint8_t> LayerRect::MarshalBinary() const {
  std::vector<uint8_t> out;
  for (uint16_t v : {X0, Y0, X1, Y1}) Put16(out, v);
  return out;
}

Error LayerRect::UnmarshalBinary(std::span<const uint8_t> data) {
  if (data.size() < 8) return Error("not enough data for LayerRect");
  X0 = Get16(data, 0);
  Y0 = Get16(data, 2);
  X1 = Get16(data, 4);
  Y1 = Get16(data, 6);
  return {};
}

std::vector<uint8_t> LayerPos::MarshalBinary() const {
  std::vector<uint8_t> out;
  for (int16_t v : {X, Y, Z}) Put16(out, static_cast<uint16_t>(v));
  return out;
}

Error LayerPos::UnmarshalBinary(std::span<const uint8_t> data) {
  if (data.size() < 6) return Error("not enough data for LayerPos");
  X = static_cast<int16_t>(Get16(data, 0));
  Y = static_cast<int16_t>(Get16(data, 2));
  Z = static_cast<int16_t>(Get16(data, 4));
  return {};
}

}  // namespace kestrodyn::types
