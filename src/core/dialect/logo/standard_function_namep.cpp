// NAMEP.
#include "core/dialect/logo/standard_function_namep.h"

#include "core/dialect/logo/name_key.h"
#include "core/dialect/logo/values.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::logo {

// Looks up the NameKey form of the input's text through the interpreter and pushes the outcome as
// a truth word; without an interpreter it is false.
Error StandardFunctionNAMEP::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  const bool found = Interpreter && Interpreter->GetData(NameKey(params.Content[0]->Content));
  Stack->Push(Truth(found));
  return {};
}

}  // namespace kestrodyn::logo
