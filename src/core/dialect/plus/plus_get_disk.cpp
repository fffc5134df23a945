// @system.getdisk: a boot-disk setting of the slot.
#include "core/dialect/plus/plus_get_disk.h"

#include "core/dialect/plus/support.h"
#include "core/interfaces/interpretable.h"
#include "core/settings/settings.h"

namespace kestrodyn::plus {

// Picks one of the slot's two boot volume settings by the parity of a single number and pushes it
// as text.
PlusGetDisk::PlusGetDisk() {
  Name = "VIDEOMODE";
  MinParams = 1;
  MaxParams = 1;
  Stack->Open = true;
}

Error PlusGetDisk::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  const int64_t n = Stack->Content[0]->AsInteger();
  interfaces::Interpretable* ent = GetEntity();
  if (!ent) return {};
  const int slot = SlotOf(*ent);
  // Comparing with 0 covers negative numbers too: -1 % 2 is -1, so -1 picks the second volume.
  PushString(*this, n % 2 == 0 ? settings::PureBootVolume[slot].Get() : settings::PureBootVolume2[slot].Get());
  return {};
}

}  // namespace kestrodyn::plus
