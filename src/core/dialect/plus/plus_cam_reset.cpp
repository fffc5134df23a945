// @camera.reset: the reset operations of the camera record by mode word.
#include "core/dialect/plus/plus_cam_reset.h"

#include "core/types/persp_camera_data.h"
#include "utils/text.h"

namespace kestrodyn::plus {

void PlusCamReset::Apply(types::PerspCameraData& camera) {
  const std::string mode = utils::UpperASCII(Stack->Pop()->Content);
  if (mode == "ALL") {
    camera.ResetALL();
  } else if (mode == "ANGLE") {
    camera.ResetLookAt();
    camera.ResetOrientation();
  } else if (mode == "LOC") {
    camera.ResetPosition();
  } else if (mode == "ZOOM") {
    camera.ResetZoom();
  }
}

}  // namespace kestrodyn::plus
