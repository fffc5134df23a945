// PDL(n).
#include "core/dialect/applesoft/standard_function_pdl.h"

#include <string>

#include "core/dialect/applesoft/function_values.h"
#include "core/interfaces/interpretable.h"
#include "core/memory/memory_map.h"

namespace kestrodyn::applesoft {

// Lets the base class evaluate the argument onto the Stack, then replaces it with the paddle value
// from the memory map.
Error StandardFunctionPDL::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  const int64_t n = Stack->Pop()->AsInteger();
  // There are paddles 0 to 3 only; a negative number names none of them.
  auto* ent = GetEntity();
  if (n < 0 || !ent) return Error(kIllegalQuantity);
  const int slot = static_cast<int>(ent->GetMemIndex());
  // The remainder folds 5 onto paddle 1. Negatives must be gone by now, since -1 % 4 is -1 in C++.
  const uint64_t v = ent->GetMemoryMap().IntGetPaddleValue(slot, static_cast<int>(n % 4));
  Stack->Push(types::NewToken(types::TokenType::NUMBER, std::to_string(v)));
  return {};
}

}  // namespace kestrodyn::applesoft
