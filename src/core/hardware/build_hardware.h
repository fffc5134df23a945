// Turning a machine profile into a slot's hardware: its memory unit, its devices and its text and graphics
// layer records.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "base/error.h"
#include "core/hardware/machine_profile.h"

namespace kestrodyn::memory {
class Mappable;
class MemoryMap;
}  // namespace kestrodyn::memory
namespace kestrodyn::types {
class LayerSpecMapped;
}

namespace kestrodyn::hardware {

class HardwareHost;

constexpr int kLayerSlots = 16;
using LayerList = std::array<std::shared_ptr<types::LayerSpecMapped>, kLayerSlots>;

// The layer records of a slot, by kind and index.
struct LayerLists {
  LayerList HUD;
  LayerList GFX;
};

// Builds the slot's machine from the profile when its name differs from the
// slot's current one, and always rebuilds the layers.
Result<LayerLists> LoadSpecToInterpreter(HardwareHost& i, const std::string& specfile);
// Rebuilds only the devices when the profile name differs.
Error LoadIOToInterpreter(HardwareHost& i, const std::string& specfile);
// A new memory unit with the profile's blocks and devices, then a reset.
Error BuildHardware(HardwareHost& i, const MachineSpec& ms, bool skipreset);
// New devices on the slot's existing unit, then a reset.
Error BuildHardwareIO(HardwareHost& i, const MachineSpec& ms, bool skipreset);
// The device of a component kind, or none for a kind it does not make.
Result<std::shared_ptr<memory::Mappable>> FactoryProduce(memory::MemoryMap* mm, int globalbase, int base,
                                                         const std::string& component, HardwareHost* ent,
                                                         const DeviceMisc& misc);

}  // namespace kestrodyn::hardware
