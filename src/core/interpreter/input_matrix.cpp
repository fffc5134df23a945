// Input event redirection and the event's binary form.
#include "core/interpreter/input_matrix.h"

namespace kestrodyn::interpreter {

std::vector<uint8_t> InputEvent::MarshalBinary() const {
  const auto v = static_cast<uint32_t>(Value);
  // Value -2 becomes FF FF FF FE, and bits above the low 32 are dropped.
  return {Kind, ID, static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
          static_cast<uint8_t>(v)};
}

Error InputEvent::UnmarshalBinary(std::span<const uint8_t> data) {
  if (data.size() != 6) return Error("Not enough data");
  Kind = data[0];
  ID = data[1];
  // Widening to uint32_t before the shift keeps a first byte of 0x80 or more out of a signed int's
  // sign bit.
  Value = static_cast<int64_t>((uint32_t{data[2]} << 24) | (uint32_t{data[3]} << 16) | (uint32_t{data[4]} << 8) |
                               uint32_t{data[5]});
  return {};
}

InputEvent InputMatrix::FilterEvent(const InputEvent& e) const {
  const auto kind = Data.find(e.Kind);
  if (kind == Data.end()) return e;
  const auto id = kind->second.find(e.ID);
  if (id == kind->second.end()) return e;
  // The result is not looked up again, so two entries may swap a pair of events without looping.
  return InputEvent{.Kind = id->second.Kind, .ID = id->second.ID, .Value = e.Value};
}

}  // namespace kestrodyn::interpreter
