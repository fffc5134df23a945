// camera.lock (Logo): the selected camera's view lock.
#pragma once

#include <string>

#include "core/dialect/plus/camera_command.h"

namespace kestrodyn::plus {

// camera.lock{word}: TRUE sets the view lock, FALSE clears it, in any letter case; any other word changes nothing.
// Gives 1.
class PlusCamLock final : public CameraCommand {
 public:
  PlusCamLock() : CameraCommand("CAMLOCK", 1, types::TokenType::STRING, true) {}
  std::string Syntax() { return "CAMLOCK{}"; }

 protected:
  void Apply(types::PerspCameraData& camera) override;
};

}  // namespace kestrodyn::plus
