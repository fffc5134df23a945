// The machine helpers as the hardware of a slot calls them: its bitmap screens, soft switches, text modes,
// processor and collision counter.
#pragma once

#include "core/hardware/machine_helpers.h"

namespace kestrodyn::apple2helpers {

class MachineHelpersImpl final : public hardware::MachineHelpers {
 public:
  std::shared_ptr<types::HGRControllable> NewHGRScreen(memory::MemoryControlBlock block) override;
  std::shared_ptr<types::HGRControllable> NewDHGRScreen(memory::MemoryControlBlock block) override;
  std::shared_ptr<types::HGRControllable> NewIndexedVideoBuffer(memory::MemoryControlBlock block, int width,
                                                                int height) override;
  void ReconfigureSoftSwitches(hardware::HardwareHost& host, const hardware::SoftSwitchConfig& old,
                               const hardware::SoftSwitchConfig& now, bool force) override;
  void UseAltChars(hardware::HardwareHost& host, bool on) override;
  void MODE40(hardware::HardwareHost& host) override;
  void MODE40Preserve(hardware::HardwareHost& host) override;
  void MODE80(hardware::HardwareHost& host) override;
  void MODE80Preserve(hardware::HardwareHost& host) override;
  mos6502::Core6502& GetCPU(hardware::HardwareHost& host) override;
  mos6502::Core6502* SlotCPU(const memory::MemoryMap& mm, int slot) override;
  types::TextBuffer* TEXT(hardware::HardwareHost& host) override;
  int GetHGRCollisionCount(hardware::HardwareHost& host) override;
  void SetHGRCollisionCount(hardware::HardwareHost& host, int n) override;
};

// The process-wide helpers every slot's host hands to its hardware.
hardware::MachineHelpers& Helpers();

}  // namespace kestrodyn::apple2helpers
