// The camera cells of a slot: configure (the selected camera) and view.
#include "core/dialect/plus/camera_cell.h"

#include "core/dialect/plus/camera_command.h"
#include "core/dialect/plus/support.h"
#include "core/interfaces/interpretable.h"
#include "core/memory/memory_map.h"

namespace kestrodyn::plus {

CameraCell::CameraCell(Setter set) : set_(set) {
  Name = "CAMERA.SELECT";
  Stack->Open = true;
}

Error CameraCell::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  const int n = CameraNumber(Stack->Pop()->AsInteger());
  if (interfaces::Interpretable* ent = GetEntity()) (ent->GetMemoryMap().*set_)(SlotOf(*ent), n);
  return {};
}

}  // namespace kestrodyn::plus
