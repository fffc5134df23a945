// ALLOPEN.
#include "core/dialect/logo/standard_function_allopen.h"

#include <string>
#include <vector>

#include "core/dialect/logo/values.h"
#include "files/file_layer.h"

namespace kestrodyn::logo {

// Runs the base class's step first and stops on its error, then pushes one list of words, a word
// for each name from DOSBUFFERS. No names is not an error.
Error StandardFunctionALLOPEN::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  std::vector<types::TokenPtr> names;
  for (std::string& name : files::Layer()->DOSBUFFERS())
    names.push_back(types::NewToken(types::TokenType::WORD, std::move(name)));
  Stack->Push(NewList(std::move(names)));
  return {};
}

}  // namespace kestrodyn::logo
