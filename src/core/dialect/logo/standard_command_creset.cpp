// CRESET.
#include "core/dialect/logo/standard_command_creset.h"

#include "core/dialect/plus/support.h"
#include "core/interfaces/interpretable.h"
#include "core/memory/cells.h"
#include "core/memory/memory_map.h"

namespace kestrodyn::logo {

// Writes the reset code straight into the camera mailbox cell of the caller's slot; the tokens are
// ignored.
std::pair<int64_t, Error> StandardCommandCRESET::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                         interfaces::Interpretable& caller, const types::TokenList&,
                                                         std::shared_ptr<types::Algorithm>, types::CodeRef) {
  constexpr uint64_t kReset = 11;
  // The slot's base plus the cell's offset gives the address. This plain write replaces what the
  // cell holds, without the bounded wait CORBIT's post has.
  caller.GetMemoryMap().WriteGlobal(memory::MemoryMap::MEMBASE(plus::SlotOf(caller)) + memory::cell::CameraMailbox,
                                    kReset);
  return {0, {}};
}

}  // namespace kestrodyn::logo
