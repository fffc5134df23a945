// RIGHT$.
#include "core/dialect/applesoft/standard_function_right_dollar.h"

#include <cstdint>
#include <string>

#include "core/dialect/applesoft/function_values.h"
#include "runestring/rune_string.h"

namespace kestrodyn::applesoft {

Error StandardFunctionRIGHTDollar::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  const int64_t n = Stack->Pop()->AsInteger();
  const std::string s = Stack->Pop()->Content;
  const int64_t length = runestring::Cast(s).Length();
  if (n <= 0) {
    PushSlice(*Stack, s, 1, 0);
  } else {
    PushSlice(*Stack, s, n >= length ? 1 : length - n + 1, length);
  }
  return {};
}

}  // namespace kestrodyn::applesoft
