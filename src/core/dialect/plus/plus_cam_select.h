// @camera.select{n}: the camera the other camera commands steer becomes camera n, taken as 0 to 7.
#pragma once

#include "core/dialect/plus/camera_cell.h"
#include "core/memory/memory_map.h"

namespace kestrodyn::plus {

class PlusCamSelect final : public CameraCell {
 public:
  PlusCamSelect() : CameraCell(&memory::MemoryMap::SetCameraConfigure) {}
};

}  // namespace kestrodyn::plus
