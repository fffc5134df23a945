// LayerSpec: a text or graphics layer as a machine profile describes it, with its byte form and the buffers it
// makes over its blocks.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/error.h"
#include "core/memory/memory_range.h"
#include "core/types/layer_format.h"
#include "core/types/layer_rect.h"
#include "core/types/video_palette.h"

namespace kestrodyn::memory {
class MemoryMap;
}

namespace kestrodyn::types {

class HGRControllable;
class TextBuffer;
class VectorBuffer;

// A layer as the machine profile describes it, with its byte form.
struct LayerSpec {
  LayerFormat Format = LayerFormat::LinearTextBuffer;
  uint8_t Index = 0;
  uint8_t Type = 0;  // 0 HUD, 1 GFX
  std::string ID;
  uint8_t Active = 0;
  uint64_t Base = 0;
  std::vector<memory::MemoryRange> Blocks;
  uint16_t Width = 0;
  uint16_t Height = 0;
  uint16_t VirtualWidth = 0;
  uint16_t VirtualHeight = 0;
  LayerRect Bounds;
  LayerPos Pos;
  VideoPalette Palette;
  std::shared_ptr<TextBuffer> Control;
  std::shared_ptr<VectorBuffer> VControl;
  std::shared_ptr<HGRControllable> HControl;

  std::string String() const;
  std::string StringWithoutActive() const;
  bool Equals(const LayerSpec& o) const { return String() == o.String(); }
  bool EqualsExceptActive(const LayerSpec& o) const { return StringWithoutActive() == o.StringWithoutActive(); }

  // Pads ID with spaces to four characters first.
  std::vector<uint8_t> MarshalBinary();
  Error UnmarshalBinary(std::span<const uint8_t> data);

  // The byte form, one byte per word, from global index g.
  Error WriteToMemory(memory::MemoryMap& mm, int64_t g);
  // Decodes the low bytes of the 256 words from global index g, read straight
  // from the store.
  Error ReadFromMemory(memory::MemoryMap& mm, int64_t g);
};

}  // namespace kestrodyn::types
