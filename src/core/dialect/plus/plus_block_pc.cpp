// @system.noaspect: the process-wide AllowPerspectiveChanges setting.
#include "core/dialect/plus/plus_block_pc.h"

#include "core/settings/settings.h"

namespace kestrodyn::plus {

// The argument is inverted on its way into the shared flag: 0 stores true, while 1 or -1 stores
// false, and the last call made decides.
PlusBlockPC::PlusBlockPC() {
  Name = "CGCOLOR";
  Stack->Open = true;
}

Error PlusBlockPC::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  settings::AllowPerspectiveChanges.store(Stack->Shift()->AsInteger() == 0, std::memory_order_relaxed);
  return {};
}

}  // namespace kestrodyn::plus
