// @camera.reset: puts the selected camera, or a part of it, back to its start.
#pragma once

#include <string>

#include "core/dialect/plus/camera_command.h"

namespace kestrodyn::plus {

// @camera.reset{mode}, the mode in any letter case: ALL the whole camera, ANGLE look-at point and directions, LOC
// the position, ZOOM the zoom (with a line on standard output); any other word nothing. None touches aspect, dolly
// rate, shake or the accumulated rotations. Gives 1.
class PlusCamReset final : public CameraCommand {
 public:
  PlusCamReset() : CameraCommand("CAMRESET", 1, types::TokenType::STRING, true) {}
  std::string Syntax() { return "CAMRESET{}"; }

 protected:
  void Apply(types::PerspCameraData& camera) override;
};

}  // namespace kestrodyn::plus
