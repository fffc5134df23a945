// MachineHelpers: the machine helpers and bitmap screens as the hardware calls them, an interface implemented
// above it so the hardware does not depend on the helpers.
#pragma once

#include <memory>

#include "core/memory/memory_control_block.h"

namespace kestrodyn::memory {
class MemoryMap;
}
namespace kestrodyn::mos6502 {
class Core6502;
}
namespace kestrodyn::types {
class HGRControllable;
class TextBuffer;
}  // namespace kestrodyn::types

namespace kestrodyn::hardware {

class HardwareHost;
struct SoftSwitchConfig;

// The machine helpers and bitmap screens as far as the hardware uses them.
class MachineHelpers {
 public:
  virtual ~MachineHelpers() = default;

  // Bitmap surfaces for the graphics layers of a profile.
  virtual std::shared_ptr<types::HGRControllable> NewHGRScreen(memory::MemoryControlBlock block) = 0;
  virtual std::shared_ptr<types::HGRControllable> NewDHGRScreen(memory::MemoryControlBlock block) = 0;
  virtual std::shared_ptr<types::HGRControllable> NewIndexedVideoBuffer(memory::MemoryControlBlock block, int width,
                                                                        int height) = 0;

  // Writes the video mode word of the new record and shows the layers it selects.
  virtual void ReconfigureSoftSwitches(HardwareHost& host, const SoftSwitchConfig& old, const SoftSwitchConfig& now,
                                       bool force) = 0;
  virtual void UseAltChars(HardwareHost& host, bool on) = 0;
  virtual void MODE40(HardwareHost& host) = 0;
  virtual void MODE40Preserve(HardwareHost& host) = 0;
  virtual void MODE80(HardwareHost& host) = 0;
  virtual void MODE80Preserve(HardwareHost& host) = 0;

  // The slot's processor, made on first use.
  virtual mos6502::Core6502& GetCPU(HardwareHost& host) = 0;
  // The processor the slot of mm has now, none made: RUN and a new owner replace it, so it is never kept.
  virtual mos6502::Core6502* SlotCPU(const memory::MemoryMap& mm, int slot) = 0;
  // The slot's selected text buffer.
  virtual types::TextBuffer* TEXT(HardwareHost& host) = 0;
  // The collision count of the current hi-res page's surface.
  virtual int GetHGRCollisionCount(HardwareHost& host) = 0;
  virtual void SetHGRCollisionCount(HardwareHost& host, int n) = 0;
};

}  // namespace kestrodyn::hardware
