// The names of the layer formats and sub-formats.
#include "core/types/layer_format.h"

namespace kestrodyn::types {

// Names a layer's format and sub-format through two overloads, the argument's enum type choosing
// between them. Neither switch has a default label, so a value without a case drops out and takes
// the fallback text after it.
std::string String(LayerFormat f) {
  switch (f) {
    case LayerFormat::LinearTextBuffer:
      return "Linear TextBuffer";
    case LayerFormat::VrimhalTextBuffer:
      return "Vrimhal TextBuffer";
    case LayerFormat::LinearLowresBuffer:
      return "Linear Lowres buffer";
    case LayerFormat::VrimhalLowresBuffer:
      return "Vrimhal Lowres buffer";
    case LayerFormat::LinearHiresBuffer:
      return "Linear Hires buffer";
    case LayerFormat::VrimhalHiresBuffer:
      return "Vrimhal Hires buffer";
    case LayerFormat::LinearXtendedHiresBuffer:
      return "Linear Xtended Hires buffer";
    case LayerFormat::VectorGraphicsBuffer:
      return "Vector Graphics buffer";
    case LayerFormat::VrimhalDoubleHiresBuffer:
      return "Vrimhal Double-Hires buffer";
  }
  // Values from 9 up, such as 200 read from a stored record, are custom formats and not errors.
  return "Custom buffer";
}

std::string String(LayerSubFormat f) {
  switch (f) {
    case LayerSubFormat::Freeform:
      return "freeform";
    case LayerSubFormat::Apple80x48:
      return "80x48 Apple";
    case LayerSubFormat::Apple80x24:
      return "80x24 Apple";
    case LayerSubFormat::Apple40x24:
      return "40x24 Apple";
    case LayerSubFormat::Apple40x48:
      return "40x48 Apple";
    case LayerSubFormat::Raster:
      return "Raster";
    case LayerSubFormat::Voxels:
      return "Voxels";
  }
  // The sub-format codes have gaps: 5 to 10, 12 to 14 and those above 15 end here.
  return "Unknown";
}

}  // namespace kestrodyn::types
