// @camera.orbit: swings the selected camera about the point it looks at.
#include "core/dialect/plus/plus_cam_orbit.h"

#include "core/types/persp_camera_data.h"

namespace kestrodyn::plus {

void PlusCamOrbit::Apply(types::PerspCameraData& camera) {
  const double pitch = Next(), yaw = Next();
  camera.Orbit(yaw, pitch);
}

}  // namespace kestrodyn::plus
