// @camera.zoom: the selected camera's zoom.
#include "core/dialect/plus/plus_cam_zoom.h"

#include "core/types/persp_camera_data.h"

namespace kestrodyn::plus {

void PlusCamZoom::Apply(types::PerspCameraData& camera) {
  camera.SetZoom(Next());
}

}  // namespace kestrodyn::plus
