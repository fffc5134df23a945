// READER.
#include "core/dialect/logo/standard_function_reader.h"

#include "files/file_layer.h"
#include "files/path.h"

namespace kestrodyn::logo {

// Asks the file layer for the current reader's name, cuts it to the file part and pushes that as a
// word.
Error StandardFunctionREADER::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  Stack->Push(types::NewToken(types::TokenType::WORD, files::GetFilename(files::Layer()->Reader())));
  return {};
}

}  // namespace kestrodyn::logo
