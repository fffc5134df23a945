// @camera.orbit: swings the selected camera about the point it looks at.
#pragma once

#include <string>

#include "core/dialect/plus/camera_command.h"

namespace kestrodyn::plus {

// @camera.orbit{pitch, yaw}: turns the position about the look-at point by yaw degrees about the up direction, then
// by pitch about the right direction, and the directions with it. Gives 1.
class PlusCamOrbit final : public CameraCommand {
 public:
  PlusCamOrbit() : CameraCommand("CAMORBIT", 2, types::TokenType::NUMBER, true) {}
  std::string Syntax() { return "CAMORBIT{pitch,yaw}"; }

 protected:
  void Apply(types::PerspCameraData& camera) override;
};

}  // namespace kestrodyn::plus
