// READWORD.
#include "core/dialect/logo/standard_function_readword.h"

#include <string>

#include "core/dialect/logo/device_support.h"

namespace kestrodyn::logo {

// Reads one line through ReadTypedLine and pushes it whole as a WORD token, with no tokenizing as
// in READLIST; without an entity the word is empty.
Error StandardFunctionREADWORD::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  std::string line;
  if (interfaces::Interpretable* ent = GetEntity()) line = ReadTypedLine(*ent);
  Stack->Push(types::NewToken(types::TokenType::WORD, std::move(line)));
  return {};
}

}  // namespace kestrodyn::logo
