// @camera.dolly: the selected camera's dolly rate.
#pragma once

#include <string>

#include "core/dialect/plus/camera_command.h"

namespace kestrodyn::plus {

// @camera.dolly{v}: the rate of the animated moves the renderer makes; these commands move at once. Gives 1.
class PlusCamDolly final : public CameraCommand {
 public:
  PlusCamDolly() : CameraCommand("CAMDOLLY", 1, types::TokenType::NUMBER, true) {}
  std::string Syntax() { return "CAMDOLLY{v}"; }

 protected:
  void Apply(types::PerspCameraData& camera) override;
};

}  // namespace kestrodyn::plus
