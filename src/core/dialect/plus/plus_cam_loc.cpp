// @camera.location: places the selected camera.
#include "core/dialect/plus/plus_cam_loc.h"

#include "core/types/persp_camera_data.h"

namespace kestrodyn::plus {

void PlusCamLoc::Apply(types::PerspCameraData& camera) {
  const double x = Next(), y = Next(), z = Next();
  camera.SetPosition({x, y, z});
}

}  // namespace kestrodyn::plus
