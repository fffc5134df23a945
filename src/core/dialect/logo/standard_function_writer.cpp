// WRITER.
#include "core/dialect/logo/standard_function_writer.h"

#include "files/file_layer.h"
#include "files/path.h"

namespace kestrodyn::logo {

// Runs the base's check of params first and returns its error before anything is pushed; otherwise
// pushes the writer's bare filename.
Error StandardFunctionWRITER::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  Stack->Push(types::NewToken(types::TokenType::WORD, files::GetFilename(files::Layer()->Writer())));
  return {};
}

}  // namespace kestrodyn::logo
