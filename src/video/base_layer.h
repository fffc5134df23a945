// What both screen layers share: where the layer's memory is, its grid and unit sizes, transparent colour
// indices, its record in slot memory, tint and camera.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/memory/memory_control_block.h"
#include "core/types/layer_format.h"
#include "core/types/layer_rect.h"
#include "core/types/layer_record_mapped.h"
#include "core/types/persp_camera_data.h"
#include "core/types/video_color.h"

namespace kestrodyn::video {

// Bitmap size of every text layer and of the graphics layers' texture planes.
constexpr int SW = 1120;
constexpr int SH = 384;

// Grid unit index functions of text and lo-res screens (x, y not negative).
constexpr int baseOffsetLinear(int x, int y) { return (x % 80) + (y % 48) * 80; }
constexpr int baseOffsetVrim(int x, int y) {
  return (y % 2) * 2048 + (x % 2) * 1024 + ((y / 2) % 8) * 128 + (y / 16) * 40 + x / 2;
}
constexpr int baseOffsetVrimAlt(int x, int y) {
  return (y % 2) * 2048 + ((x + 1) % 2) * 1024 + ((y / 2) % 8) * 128 + (y / 16) * 40 + x / 2;
}

// The slot of a block: its first range's global start.
int SlotOf(const memory::MemoryControlBlock& b);
// A view over the 40 words of a camera record at offset of slot.
memory::MemoryControlBlock CameraBlock(memory::MemoryMap* mm, int slot, int offset);

class BaseLayer {
 public:
  virtual ~BaseLayer() = default;

  bool IsTransparent(int c) const;
  // The record's position as floats; (0, 0, 0) without a record.
  void GetPosition(float& x, float& y, float& z) const;
  // Truncated to whole units and written into the record.
  void SetPosition(float x, float y, float z);
  virtual void Render() {}
  float GetUnitWidth() const { return UnitWidth; }
  float GetUnitHeight() const { return UnitHeight; }
  float GetUnitDepth() const { return UnitDepth; }
  int GetWidth() const { return Width; }
  int GetHeight() const { return Height; }

  float X = 0, Y = 0, Z = 0;
  std::string ID;
  memory::MemoryControlBlock Buffer;
  int Width = 0, Height = 0;
  float UnitWidth = 0, UnitHeight = 0, UnitDepth = 0;
  float BoxWidth = 0, BoxHeight = 0, BoxDepth = 0;
  std::vector<int> TransparentIndex;
  types::LayerFormat Format{};
  bool PosChanged = false;
  types::LayerPos MPos;
  std::shared_ptr<types::LayerSpecMapped> Spec;
  std::optional<types::VideoColor> Tint;
  bool TintChanged = false;
  std::unique_ptr<types::PerspCameraData> Controller;
  float glWidth = 0, glHeight = 0;
  double lastAspect = std::numeric_limits<double>::quiet_NaN();
};

}  // namespace kestrodyn::video
