// Redirection of input events by kind and identifier, and the 6-byte form of an event.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "base/error.h"

namespace kestrodyn::interpreter {

using InputEventType = uint8_t;

struct InputAction {
  InputEventType Kind = 0;
  uint8_t ID = 0;
};

struct InputEvent {
  InputEventType Kind = 0;
  uint8_t ID = 0;
  int64_t Value = 0;

  // Kind, ID, then the low 32 bits of Value big-endian. Encoding cannot fail.
  std::vector<uint8_t> MarshalBinary() const;
  // Exactly six bytes; otherwise "Not enough data" and no change.
  Error UnmarshalBinary(std::span<const uint8_t> data);
};

struct InputMatrix {
  std::map<InputEventType, std::map<uint8_t, InputAction>> Data;

  // The event turned into its action's kind and id, keeping its value; unchanged without an entry.
  InputEvent FilterEvent(const InputEvent& e) const;
};

}  // namespace kestrodyn::interpreter
