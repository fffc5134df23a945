// TAB(n).
#include "core/dialect/applesoft/standard_function_tab.h"

#include <string>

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
  auto* ent = GetEntity();
  if (const int64_t x = ent ? ent->GetCursorX() : 0; ent && x + 1 < n && n <= ent->GetColumns()) {
    // The blanks to the column go out as one run; should the cursor not have
    // moved with them (output to a file), single blanks follow, bounded by the
    // width so a cursor that does not move cannot hold the task.
    int64_t k = n - 1 - x;
    ent->PutStr(std::string(static_cast<size_t>(k), ' '));
    for (; k < n && ent->GetCursorX() < n - 1; ++k) ent->PutStr(" ");
  }
  Stack->Push(types::NewToken(types::TokenType::STRING, ""));
  return {};
}

}  // namespace kestrodyn::applesoft
