// @camera.shake: shakes the selected camera's viewport.
#pragma once

#include <string>

#include "core/dialect/plus/camera_command.h"

namespace kestrodyn::plus {

// @camera.shake{frames, maxdiff}: for that many drawn frames the renderer shifts the viewport by up to maxdiff.
// No result.
class PlusCamShake final : public CameraCommand {
 public:
  PlusCamShake() : CameraCommand("CAMLOC", 2, types::TokenType::NUMBER, false) {}
  std::string Syntax() { return "CAM.SHAKE{frames,maxdiff}"; }

 protected:
  void Apply(types::PerspCameraData& camera) override;
};

}  // namespace kestrodyn::plus
