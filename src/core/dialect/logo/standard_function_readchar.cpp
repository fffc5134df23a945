// READCHAR.
#include "core/dialect/logo/standard_function_readchar.h"

#include <chrono>
#include <string>

#include "core/dialect/logo/device_support.h"

namespace kestrodyn::logo {

// Takes one key through TakeKey and pushes it as a word of one byte; a word is pushed even when
// there is no entity or no key.
Error StandardFunctionREADCHAR::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  std::string text;
  if (interfaces::Interpretable* ent = GetEntity()) {
    // A negative code is no character and leaves the text empty; code 65 gives the word A.
    if (const int code = TakeKey(*ent, std::chrono::milliseconds(5)); code >= 0)
      text.push_back(static_cast<char>(code));
  }
  Stack->Push(types::NewToken(types::TokenType::WORD, std::move(text)));
  return {};
}

}  // namespace kestrodyn::logo
