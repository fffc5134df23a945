// POS(x).
#include "core/dialect/applesoft/standard_function_pos.h"

#include <string>

#include "core/interfaces/interpretable.h"

namespace kestrodyn::applesoft {

// Evaluates the argument only for its errors and side effects: the Stack is cleared, and the
// cursor column, or 0 without an entity, is pushed instead.
Error StandardFunctionPOS::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  Stack->Content.clear();
  auto* ent = GetEntity();
  Stack->Push(types::NewToken(types::TokenType::NUMBER, std::to_string(ent ? ent->GetCursorX() : 0)));
  return {};
}

}  // namespace kestrodyn::applesoft
