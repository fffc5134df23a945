// @camera.zoom: the selected camera's zoom.
#pragma once

#include <string>

#include "core/dialect/plus/camera_command.h"

namespace kestrodyn::plus {

// @camera.zoom{v}: word 35 becomes 16 v. No result.
class PlusCamZoom final : public CameraCommand {
 public:
  PlusCamZoom() : CameraCommand("CAMZOOM", 1, types::TokenType::NUMBER, false) {}
  std::string Syntax() { return "CAMZOOM{v}"; }

 protected:
  void Apply(types::PerspCameraData& camera) override;
};

}  // namespace kestrodyn::plus
