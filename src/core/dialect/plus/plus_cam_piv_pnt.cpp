// @camera.pivpnt: aims the selected camera.
#include "core/dialect/plus/plus_cam_piv_pnt.h"

#include "core/types/persp_camera_data.h"

namespace kestrodyn::plus {

void PlusCamPivPnt::Apply(types::PerspCameraData& camera) {
  const double x = Next(), y = Next(), z = Next();
  camera.SetLookAt({x, y, z});
}

}  // namespace kestrodyn::plus
