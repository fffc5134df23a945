// @camera.shake: shakes the selected camera's viewport.
#include "core/dialect/plus/plus_cam_shake.h"

#include "core/types/persp_camera_data.h"

namespace kestrodyn::plus {

void PlusCamShake::Apply(types::PerspCameraData& camera) {
  const int64_t frames = Stack->Shift()->AsInteger();
  camera.SetShakeFrames(frames);
  camera.SetShakeMax(Next());
}

}  // namespace kestrodyn::plus
