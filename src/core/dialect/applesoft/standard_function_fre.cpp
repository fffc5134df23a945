// FRE(x).
#include "core/dialect/applesoft/standard_function_fre.h"

#include <string>

#include "core/interfaces/interpretable.h"
#include "core/types/var_manager.h"

namespace kestrodyn::applesoft {

// Lets the base class evaluate the argument onto the Stack, then replaces it with a memory figure
// from the entity's local variables.
Error StandardFunctionFRE::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  const int64_t x = Stack->Pop()->AsInteger();
  auto* ent = GetEntity();
  auto vm = ent ? ent->GetLocal() : nullptr;
  // Without an entity or local variables the answer is 0; only x of 0 takes the CleanStrings path.
  const int64_t free = !vm ? 0 : x == 0 ? vm->CleanStrings() : vm->GetFree();
  Stack->Push(types::NewToken(types::TokenType::NUMBER, std::to_string(free)));
  return {};
}

}  // namespace kestrodyn::applesoft
