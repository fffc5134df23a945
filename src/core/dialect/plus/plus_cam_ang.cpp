// @camera.rotate: turns the selected camera.
#include "core/dialect/plus/plus_cam_ang.h"

#include "core/types/persp_camera_data.h"

namespace kestrodyn::plus {

void PlusCamAng::Apply(types::PerspCameraData& camera) {
  const double ax = Next(), ay = Next(), az = Next();
  camera.Rotate3DX(ax);
  camera.Rotate3DY(ay);
  camera.Rotate3DZ(az);
}

}  // namespace kestrodyn::plus
