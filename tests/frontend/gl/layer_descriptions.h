// A layer descriptor filled in for the frontend's window tests.
#pragma once

#include <cstdint>

#include "core/types/layer_record_mapped.h"

namespace kestrodyn::frontend::testing {

// An active, dirty descriptor of the given ID, format and size, its bounds the whole layer.
inline void Describe(types::LayerSpecMapped& s, const char* id, int format, int w, int h) {
  s.SetID(id);
  s.SetFormat(types::LayerFormat(format));
  s.SetWidth(static_cast<uint16_t>(w));
  s.SetHeight(static_cast<uint16_t>(h));
  s.SetBounds(0, 0, static_cast<uint16_t>(w - 1), static_cast<uint16_t>(h - 1));
  s.SetActive(true);
  s.SetDirty(true);
}

}  // namespace kestrodyn::frontend::testing
