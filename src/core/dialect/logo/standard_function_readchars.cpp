// READCHARS.
#include "core/dialect/logo/standard_function_readchars.h"

#include <chrono>
#include <string>

#include "core/dialect/logo/device_support.h"

namespace kestrodyn::logo {

Error StandardFunctionREADCHARS::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  const int64_t n = IntegerOf(*Stack->Pop());
  std::string text;
  if (interfaces::Interpretable* ent = GetEntity()) {
    // A restart or the catalog key ends the reading with the characters so far.
    for (int64_t i = 0; i < n; i++) {
      const int code = TakeKey(*ent, std::chrono::milliseconds(5));
      if (code < 0) break;
      text.push_back(static_cast<char>(code));
    }
  }
  Stack->Push(types::NewToken(types::TokenType::WORD, std::move(text)));
  return {};
}

}  // namespace kestrodyn::logo
