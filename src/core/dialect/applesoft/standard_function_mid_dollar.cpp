// MID$.
#include "core/dialect/applesoft/standard_function_mid_dollar.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/dialect/applesoft/function_values.h"
#include "runestring/rune_string.h"

namespace kestrodyn::applesoft {

Error StandardFunctionMIDDollar::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  // Far beyond any text's length, and small enough that p + c cannot overflow.
  constexpr int64_t kFar = int64_t{1} << 40;
  int64_t c = Stack->Size() == 3 ? std::clamp(Stack->Pop()->AsInteger(), -kFar, kFar) : -1;
  const int64_t p = std::clamp(Stack->Pop()->AsInteger(), -kFar, kFar);
  const std::string s = Stack->Pop()->Content;
  if (c == -1) c = runestring::Cast(s).Length() - p + 1;
  PushSlice(*Stack, s, p, p + c - 1);
  return {};
}

}  // namespace kestrodyn::applesoft
