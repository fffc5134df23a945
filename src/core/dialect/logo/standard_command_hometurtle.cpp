// HOME.
#include "core/dialect/logo/standard_command_hometurtle.h"

#include "core/dialect/logo/turtle_steps.h"
#include "core/interfaces/interpretable.h"
#include "core/memory/cells.h"
#include "core/memory/memory_map.h"

namespace kestrodyn::logo {

// Records a home command for the turtle, then asks for a camera reset by writing to the mailbox
// cell of the caller's memory slot. If the recording fails, its error is returned and the mailbox
// is left untouched.
std::pair<int64_t, Error> StandardCommandHOMETURTLE::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                             interfaces::Interpretable& caller, const types::TokenList&,
                                                             std::shared_ptr<types::Algorithm>, types::CodeRef) {
  if (Error err = RecordTurtleCommand(caller, types::TurtleCmdHome, 0, 0, true, false)) return {0, err};
  // Posted without waiting for the mailbox: a reset replaces whatever request is pending.
  constexpr uint64_t kTurtleCameraReset = 11;
  // The remainder keeps the slot below kSlots: an index of kSlots + 1 gives slot 1.
  const int slot = static_cast<int>(caller.GetMemIndex() % memory::kSlots);
  caller.GetMemoryMap().WriteGlobal(memory::MemoryMap::MEMBASE(slot) + memory::cell::CameraMailbox, kTurtleCameraReset);
  return {0, {}};
}

}  // namespace kestrodyn::logo
