// camera.lock: the view-lock flag of the selected camera.
#include "core/dialect/plus/plus_cam_lock.h"

#include "core/types/persp_camera_data.h"
#include "utils/text.h"

namespace kestrodyn::plus {

void PlusCamLock::Apply(types::PerspCameraData& camera) {
  const std::string word = utils::UpperASCII(Stack->Pop()->Content);
  if (word == "TRUE") camera.SetLockView(true);
  if (word == "FALSE") camera.SetLockView(false);
}

}  // namespace kestrodyn::plus
