// @camera.move: moves the selected camera in its own frame.
#pragma once

#include <string>

#include "core/dialect/plus/camera_command.h"

namespace kestrodyn::plus {

// @camera.move{x, y, z}: advances by z, strafes by x and ascends by y, the look-at point along; the directions
// stay. Gives 1.
class PlusCamMove final : public CameraCommand {
 public:
  PlusCamMove() : CameraCommand("CAMMOVE", 3, types::TokenType::NUMBER, true) {}
  std::string Syntax() { return "CAMMOVE{x,y,z}"; }

 protected:
  void Apply(types::PerspCameraData& camera) override;
};

}  // namespace kestrodyn::plus
