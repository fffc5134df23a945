// @camera.rotate: turns the selected camera.
#pragma once

#include <string>

#include "core/dialect/plus/camera_command.h"

namespace kestrodyn::plus {

// @camera.rotate{ax, ay, az}: pitch by ax, then yaw by ay, then roll by az degrees, each added to its accumulated
// rotation; position and look-at point stay. No result.
class PlusCamAng final : public CameraCommand {
 public:
  PlusCamAng() : CameraCommand("CAMANG", 3, types::TokenType::NUMBER, false) {}
  std::string Syntax() { return "ANG{ax,ay,az}"; }

 protected:
  void Apply(types::PerspCameraData& camera) override;
};

}  // namespace kestrodyn::plus
