// @camera.pivpnt: aims the selected camera.
#pragma once

#include <string>

#include "core/dialect/plus/camera_command.h"

namespace kestrodyn::plus {

// @camera.pivpnt{x, y, z}: the look-at point becomes (x, y, z); position and directions stay. Gives 1.
class PlusCamPivPnt final : public CameraCommand {
 public:
  PlusCamPivPnt() : CameraCommand("CAMPIVPNT", 3, types::TokenType::NUMBER, true) {}
  std::string Syntax() { return "CAMPIVPNT{x,y,z}"; }

 protected:
  void Apply(types::PerspCameraData& camera) override;
};

}  // namespace kestrodyn::plus
