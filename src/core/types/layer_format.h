// LayerFormat and LayerSubFormat: what a layer's buffer holds and how the renderer arranges it.
#pragma once

#include <cstdint>
#include <string>

namespace kestrodyn::types {

// The buffer format of a layer; other values are custom buffers.
enum class LayerFormat : uint8_t {
  LinearTextBuffer = 0,
  VrimhalTextBuffer = 1,
  LinearLowresBuffer = 2,
  VrimhalLowresBuffer = 3,
  LinearHiresBuffer = 4,
  VrimhalHiresBuffer = 5,
  LinearXtendedHiresBuffer = 6,
  VectorGraphicsBuffer = 7,
  VrimhalDoubleHiresBuffer = 8,
};

// How the renderer arranges a layer.
enum class LayerSubFormat : uint8_t {
  Freeform = 0,
  Apple80x48 = 1,
  Apple80x24 = 2,
  Apple40x24 = 3,
  Apple40x48 = 4,
  Raster = 11,
  Voxels = 15,
};

std::string String(LayerFormat f);
std::string String(LayerSubFormat f);

}  // namespace kestrodyn::types
