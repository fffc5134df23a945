// @disk.insert: the slot's first Disk II card ejects a drive and takes a new image.
#include "core/dialect/plus/plus_disk_ii_insert.h"

#include "core/dialect/plus/support.h"
#include "core/hardware/diskii_functions.h"
#include "core/hardware/hardware_host.h"
#include "core/interfaces/interpretable.h"
#include "core/settings/settings.h"

namespace kestrodyn::plus {

PlusDiskIIInsert::PlusDiskIIInsert() {
  Name = "Activate";
  MinParams = 2;
  MaxParams = 2;
  Stack->Open = true;
}

Error PlusDiskIIInsert::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  const int64_t drive = Stack->Shift()->AsInteger();
  const std::string path = Stack->Shift()->Content;
  interfaces::Interpretable* ent = GetEntity();
  auto* host = dynamic_cast<hardware::HardwareHost*>(ent);
  bool usable = false;
  Error writeBack;
  if (host && (drive == 0 || drive == 1)) {
    const int slot = SlotOf(*ent);
    // A program names host files only as the user did, as one of the slot's boot disks.
    const bool hostFile = path.starts_with("local:");
    if (!hostFile || path == settings::PureBootVolume[slot].Get() || path == settings::PureBootVolume2[slot].Get())
      usable = hardware::DiskInsert(*host, static_cast<int>(drive), path, false, &writeBack);
  }
  PushNumber(*this, usable ? 1 : 0);
  return writeBack;
}

}  // namespace kestrodyn::plus
