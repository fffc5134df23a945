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
constexpr uint64_t kReplyCode = 19;

float Low32(uint64_t w) { return std::bit_cast<float>(static_cast<uint32_t>(w)); }
}  // namespace

bool RunCameraCommands(memory::MemoryMap& ram, int slot, PerspCamera& cam) {
  const int64_t g = memory::MemoryMap::MEMBASE(slot) + CameraCommands;
  memory::WordView cells = ram.BlockRead(g, kCommandWords);
  if (memory::Load(cells[0]) == 0) return false;
  cam.Command(cells, slot, ram);
  ram.WriteInterpreterMemorySilent(slot, CameraCommands, 0);
  return true;
}

bool ConsumeCameraMailbox(memory::MemoryMap& ram, int slot, PerspCamera& cam) {
  const uint64_t code = ram.ReadInterpreterMemorySilent(slot, CameraMailbox);
  if (code == 7) {
    const float pitch = Low32(ram.ReadInterpreterMemorySilent(slot, CameraMailbox + 1));
    const float yaw = Low32(ram.ReadInterpreterMemorySilent(slot, CameraMailbox + 2));
    cam.Orbit(yaw, pitch);
  } else if (code == 11) {
    cam.ResetALL();
  } else {
    return false;
  }
  ram.WriteInterpreterMemorySilent(slot, CameraMailbox, 0);
  return true;
}

bool PostCameraMailbox(memory::MemoryMap& ram, int slot, int code, float first, float second, Clock& clock) {
  auto isFree = [&] {
    const uint64_t c = ram.ReadInterpreterMemorySilent(slot, CameraMailbox);
    return c == 0 || c == kReplyCode;
  };
  const int64_t deadline = clock.NowNanos() + std::chrono::nanoseconds(kMailboxWait).count();
  bool free = isFree();
  while (!free && clock.NowNanos() < deadline) {
    clock.Sleep(std::chrono::milliseconds(1));
    free = isFree();
  }
  if (code == 7) {
    ram.WriteInterpreterMemorySilent(slot, CameraMailbox + 1, std::bit_cast<uint32_t>(first));
    ram.WriteInterpreterMemorySilent(slot, CameraMailbox + 2, std::bit_cast<uint32_t>(second));
  }
  ram.WriteInterpreterMemorySilent(slot, CameraMailbox, static_cast<uint64_t>(code));
  return free;
}

}  // namespace kestrodyn::vantor
