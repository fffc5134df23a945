// KEYP.
#include "core/dialect/logo/standard_function_keyp.h"

#include "core/dialect/logo/values.h"
#include "core/dialect/plus/support.h"
#include "core/interfaces/interpretable.h"
#include "core/memory/memory_map.h"

namespace kestrodyn::logo {

Error StandardFunctionKEYP::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  interfaces::Interpretable* ent = GetEntity();
  // The key buffer, not the latch: a key latched and never cleared waits no more.
  Stack->Push(Truth(ent && ent->GetMemoryMap().KeyBufferSize(plus::SlotOf(*ent)) > 0));
  return {};
}

}  // namespace kestrodyn::logo
