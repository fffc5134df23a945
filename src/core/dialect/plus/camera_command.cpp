// The camera records of a slot and the common frame of the commands that steer the selected camera.
#include "core/dialect/plus/camera_command.h"

#include <utility>

#include "core/dialect/plus/support.h"
#include "core/interfaces/interpretable.h"
#include "core/memory/cells.h"
#include "core/memory/memory_map.h"
#include "core/types/persp_camera_data.h"

namespace kestrodyn::plus {

// Turns a slot and an offset into a camera view: the words are read as a block and handed over in
// a control block together with their address. SelectedCamera finds the offset from the slot's
// configure cell, and CameraCommand::FunctionExecute passes that camera to the derived class's
// Apply.
types::PerspCameraData CameraAt(interfaces::Interpretable& ent, int64_t slot, int offset) {
  memory::MemoryMap& mm = ent.GetMemoryMap();
  // The remainder wraps a slot number at or past kSlots back to the first slots.
  const int64_t g = memory::MemoryMap::MEMBASE(static_cast<int>(slot % memory::kSlots)) + offset;
  memory::MemoryControlBlock mcb(&mm);
  mcb.Add(mm.BlockRead(g, types::PerspCameraData::kWords), g);
  return types::PerspCameraData(std::move(mcb));
}

// C++ keeps the sign in a remainder, hence the second step: -11 % 8 is -3, plus 8 is 5, and 5 % 8
// stays 5.
int CameraNumber(int64_t n) { return static_cast<int>((n % 8 + 8) % 8); }

types::PerspCameraData SelectedCamera(interfaces::Interpretable& ent) {
  const int slot = SlotOf(ent);
  const auto cell = static_cast<int64_t>(ent.GetMemoryMap().ReadInterpreterMemory(slot, memory::cell::CameraConfigure));
  // A cell holding 10 selects camera 2, whose record starts two record lengths after the first.
  return CameraAt(ent, slot, memory::cell::GFXCameraRecords + memory::cell::CameraRecordWords * CameraNumber(cell));
}

CameraCommand::CameraCommand(const char* name, int count, types::TokenType type, bool done)
    : count_(count), type_(type), done_(done) {
  Name = name;
  MinParams = count;
  MaxParams = count;
  Stack->Open = true;
}

// Takes the value off the front of Stack, so Apply must call this once for each value, in
// parameter order.
double CameraCommand::Next() { return Stack->Shift()->AsExtended(); }

Error CameraCommand::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  interfaces::Interpretable* ent = GetEntity();
  if (!ent) return {};
  types::PerspCameraData camera = SelectedCamera(*ent);
  Apply(camera);
  // Drops inputs that Apply did not take, so that they are not left beside the result.
  Stack->Clear();
  if (done_) PushNumber(*this, 1);
  return {};
}

}  // namespace kestrodyn::plus
