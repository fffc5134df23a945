// @camera.move: moves the selected camera in its own frame.
#include "core/dialect/plus/plus_cam_move.h"

#include "core/types/persp_camera_data.h"

namespace kestrodyn::plus {

void PlusCamMove::Apply(types::PerspCameraData& camera) {
  const double x = Next(), y = Next(), z = Next();
  camera.Move(x, y, z);
}

}  // namespace kestrodyn::plus
