// @camera.view{n}: the slot's camera-view cell, which nothing reads, becomes n taken as 0 to 7.
#pragma once

#include "core/dialect/plus/camera_cell.h"
#include "core/memory/memory_map.h"

namespace kestrodyn::plus {

class PlusCamView final : public CameraCell {
 public:
  PlusCamView() : CameraCell(&memory::MemoryMap::SetCameraView) {}
};

}  // namespace kestrodyn::plus
