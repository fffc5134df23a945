// @camera.dolly: the selected camera's dolly rate.
#include "core/dialect/plus/plus_cam_dolly.h"

#include "core/types/persp_camera_data.h"

namespace kestrodyn::plus {

void PlusCamDolly::Apply(types::PerspCameraData& camera) {
  camera.SetDollyRate(Next());
}

}  // namespace kestrodyn::plus
