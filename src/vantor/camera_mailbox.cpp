// Command cells and mailbox requests of a slot, handled once per frame.
#include "vantor/camera_mailbox.h"

#include <bit>

#include "core/memory/cells.h"
#include "core/memory/memory_map.h"
#include "vantor/persp_camera.h"

namespace kestrodyn::vantor {

using memory::cell::CameraCommands;
using memory::cell::CameraMailbox;

namespace {
constexpr int kCommandWords = 512;

// Reinterprets the bits rather than converting the number: the upper 32 bits are dropped, and a
// low half of 0x3F800000 comes back as 1.0f.
float Low32(uint64_t w) { return std::bit_cast<float>(static_cast<uint32_t>(w)); }
}  // namespace

bool RunCameraCommands(memory::MemoryMap& ram, int slot, PerspCamera& cam) {
  const int64_t g = memory::MemoryMap::MEMBASE(slot) + CameraCommands;
  memory::WordView cells = ram.BlockRead(g, kCommandWords);
  // A zero code word means nothing is pending, so neither the camera nor the cells are touched.
  if (memory::Load(cells[0]) == 0) return false;
  cam.Command(cells, slot, ram);
  // Cleared only after Command has returned; left nonzero, the same command would run again on the
  // next frame.
  ram.WriteInterpreterMemorySilent(slot, CameraCommands, 0);
  return true;
}

bool ConsumeCameraMailbox(memory::MemoryMap& ram, int slot, PerspCamera& cam) {
  const uint64_t code = ram.ReadInterpreterMemorySilent(slot, CameraMailbox);
  if (code == 7) {
    // The cells hold pitch first and yaw second, while Orbit takes yaw first.
    const float pitch = Low32(ram.ReadInterpreterMemorySilent(slot, CameraMailbox + 1));
    const float yaw = Low32(ram.ReadInterpreterMemorySilent(slot, CameraMailbox + 2));
    cam.Orbit(yaw, pitch);
  } else if (code == 11) {
    cam.ResetALL();
  } else {
    // Codes not handled here, such as the reply 19, stay in the cell.
    return false;
  }
  // Freed last: a poster waiting for the word could otherwise overwrite pitch and yaw while they
  // are being read.
  ram.WriteInterpreterMemorySilent(slot, CameraMailbox, 0);
  return true;
}

}  // namespace kestrodyn::vantor
