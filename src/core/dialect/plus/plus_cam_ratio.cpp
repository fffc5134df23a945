// @camera.aspect: word 16 of the nine records, which lie back to back from the text-layer camera's.
#include "core/dialect/plus/plus_cam_ratio.h"

#include "core/dialect/plus/camera_command.h"
#include "core/dialect/plus/support.h"
#include "core/memory/cells.h"
#include "core/types/persp_camera_data.h"

namespace kestrodyn::plus {

// Writes one aspect value into nine consecutive camera records of a slot, stopping early when
// there is no interpreter or the slot is negative.
PlusCamAspect::PlusCamAspect() {
  Name = "CAMZOOM";
  MinParams = 1;
  MaxParams = 2;
  Stack->Open = true;
}

Error PlusCamAspect::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  // The aspect is the last argument, so it is popped before the slot is looked for: {2, 1.5} gives
  // aspect 1.5 and leaves 2 as the slot.
  const double aspect = Stack->Pop()->AsExtended();
  interfaces::Interpretable* ent = GetEntity();
  if (!ent) return {};
  const int64_t slot = Stack->Size() ? Stack->Shift()->AsInteger() : SlotOf(*ent);
  Stack->Clear();
  if (slot < 0) return {};
  for (int n = 0; n < 9; n++)
    CameraAt(*ent, slot, memory::cell::TextCameraRecord + memory::cell::CameraRecordWords * n).SetAspect(aspect);
  return {};
}

}  // namespace kestrodyn::plus
