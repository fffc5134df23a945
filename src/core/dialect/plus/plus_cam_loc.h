// @camera.location: places the selected camera.
#pragma once

#include <string>

#include "core/dialect/plus/camera_command.h"

namespace kestrodyn::plus {

// @camera.location{x, y, z}: the position becomes (x, y, z); look-at point, directions and default position stay.
// Gives 1.
class PlusCamLoc final : public CameraCommand {
 public:
  PlusCamLoc() : CameraCommand("CAMLOC", 3, types::TokenType::NUMBER, true) {}
  std::string Syntax() { return "CAMLOC{x,y,z}"; }

 protected:
  void Apply(types::PerspCameraData& camera) override;
};

}  // namespace kestrodyn::plus
