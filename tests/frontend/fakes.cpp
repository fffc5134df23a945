// The rig's clean-up of process-wide settings.
#include "fakes.h"

#include "core/hardware/apple2_io_chip.h"
#include "core/settings/settings.h"

namespace kestrodyn::frontend::testing {

// This body runs before the members are destroyed, so the timers stop while the clock they read
// still exists. The settings go to fixed values, so a handler that writes another setting needs a
// line here.
Rig::~Rig() {
  timers.Stop();
  for (int s = 0; s < memory::kSlots; ++s) {
    settings::PBState[s] = false;
    settings::PureBootVolume[s].Set("");
    settings::PureBootRestoreState[s].Set("");
  }
  settings::DisableMetaMode = false;
  settings::AllowPerspectiveChanges = true;
  settings::MouseAsJoystick = true;
  settings::MousePad = false;
  settings::BlueScreen = true;
  settings::MuteCPU = false;
  settings::SplashDisk.Set("");
  settings::FrameSkip = 0;
  settings::DefaultFrameSkip = 0;
  hardware::PDLTIME = 2886;
}

}  // namespace kestrodyn::frontend::testing
