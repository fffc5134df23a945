// The hardware's view of the machine helpers, forwarding to the helpers' own operations.
#include "core/hardware/apple2helpers/machine_helpers_impl.h"

#include "core/hardware/apple2helpers/cpu.h"
#include "core/hardware/apple2helpers/internal.h"
#include "core/hardware/hardware_host.h"
#include "core/hires/dhgr_screen.h"
#include "core/hires/hgr_screen.h"
#include "core/hires/indexed_video_buffer.h"
#include "core/types/layer_record_mapped.h"

namespace kestrodyn::apple2helpers {

using hardware::HardwareHost;

// Carries calls from a slot's hardware to the helpers. Calls that take a host wrap it in a SlotOf
// and run the detail operations on that, while the screen factories move their memory block into a
// new screen object. The class adds no state of its own, so a single process-wide instance serves
// every slot.
std::shared_ptr<types::HGRControllable> MachineHelpersImpl::NewHGRScreen(memory::MemoryControlBlock block) {
  return hires::NewHGRScreen(std::move(block));
}
std::shared_ptr<types::HGRControllable> MachineHelpersImpl::NewDHGRScreen(memory::MemoryControlBlock block) {
  return hires::NewDHGRScreen(std::move(block));
}
std::shared_ptr<types::HGRControllable> MachineHelpersImpl::NewIndexedVideoBuffer(memory::MemoryControlBlock block,
                                                                                  int width, int height) {
  return std::make_shared<hires::IndexedVideoBuffer>(std::move(block), width, height);
}

// The old configuration and the last flag are not looked at: each call passes the new
// configuration on, changed or not.
void MachineHelpersImpl::ReconfigureSoftSwitches(HardwareHost& host, const hardware::SoftSwitchConfig&,
                                                 const hardware::SoftSwitchConfig& now, bool) {
  SlotOf s(host);
  detail::Reconfigure(s, now);
}

void MachineHelpersImpl::UseAltChars(HardwareHost& host, bool on) {
  SlotOf s(host);
  detail::AltChars(s, on);
}
void MachineHelpersImpl::MODE40(HardwareHost& host) { detail::OnSlot<detail::Mode40>(host); }
void MachineHelpersImpl::MODE40Preserve(HardwareHost& host) { detail::OnSlot<detail::Mode40Preserve>(host); }
void MachineHelpersImpl::MODE80(HardwareHost& host) { detail::OnSlot<detail::Mode80>(host); }
void MachineHelpersImpl::MODE80Preserve(HardwareHost& host) { detail::OnSlot<detail::Mode80Preserve>(host); }

mos6502::Core6502& MachineHelpersImpl::GetCPU(HardwareHost& host) {
  SlotOf s(host);
  // The cast yields null when the host is not a SlotInterpreter, so the second argument may be
  // null.
  return detail::GetCPU(s, dynamic_cast<mos6502::SlotInterpreter*>(&host));
}

mos6502::Core6502* MachineHelpersImpl::SlotCPU(const memory::MemoryMap& mm, int slot) {
  // The qualification matters: a bare SlotCPU would find this member first and call itself without
  // end.
  return apple2helpers::SlotCPU(mm, slot);
}

types::TextBuffer* MachineHelpersImpl::TEXT(HardwareHost& host) {
  SlotOf s(host);
  // Gives null when the layer has no control, where the interpreter's TEXT panics; a missing layer
  // panics in both. The caller does not own the buffer.
  return detail::SelectedLayer(s)->Control.get();
}

int MachineHelpersImpl::GetHGRCollisionCount(HardwareHost& host) {
  SlotOf s(host);
  // The screen is looked up at each call and not remembered, so reading and setting both act on
  // the one that is current at that moment.
  return static_cast<int>(detail::CurrentHGR(s).GetCollisionCount());
}
void MachineHelpersImpl::SetHGRCollisionCount(HardwareHost& host, int n) {
  SlotOf s(host);
  detail::CurrentHGR(s).SetCollisionCount(static_cast<uint64_t>(n));
}

hardware::MachineHelpers& Helpers() {
  // Built on the first call and kept until the process ends, so callers may hold on to the
  // reference.
  static MachineHelpersImpl helpers;
  return helpers;
}

}  // namespace kestrodyn::apple2helpers
