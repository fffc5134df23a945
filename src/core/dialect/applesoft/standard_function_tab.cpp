// TAB(n).
#include "core/dialect/applesoft/standard_function_tab.h"

#include "core/dialect/applesoft/function_values.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::applesoft {

namespace {
constexpr int64_t kMaxTab = 255;
}

Error StandardFunctionTAB::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  const int64_t n = Stack->Pop()->AsInteger();
  if (n < 0 || n > kMaxTab) return Error(kIllegalQuantity);
  if (auto* ent = GetEntity(); ent && ent->GetCursorX() + 1 < n && n <= ent->GetColumns()) {
    // Bounded by the width, so a cursor that does not move cannot hold the task.
    for (int64_t k = 0; k < n && ent->GetCursorX() < n - 1; ++k) ent->PutStr(" ");
  }
  Stack->Push(types::NewToken(types::TokenType::STRING, ""));
  return {};
}

}  // namespace kestrodyn::applesoft
