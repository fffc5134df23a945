// FILELEN.
#include "core/dialect/logo/standard_function_filelen.h"

#include <optional>

#include "core/dialect/logo/device_support.h"
#include "core/dialect/logo/values.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"
#include "files/file_layer.h"

namespace kestrodyn::logo {

// Takes the name from the stack, looks up its buffer under a WorkKey and pushes the length of the
// content. Without an entity or a record it reports FILE NOT OPEN and pushes nothing.
Error StandardFunctionFILELEN::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  interfaces::Interpretable* ent = GetEntity();
  if (!ent) return Error("FILE NOT OPEN");
  // The input is evaluated once more; a failure there leaves the empty result as the name.
  types::TokenList input;
  input.Push(Stack->Pop());
  const types::TokenPtr value = ent->GetDialect()->ParseTokensForResult(*ent, input).first;
  // Optional, so that an open but empty buffer reports 0 while a missing one stays unset and
  // becomes the error.
  std::optional<size_t> length;
  files::Layer()->WithBuffer(WorkKey(*ent, value->Content), [&](filerecord::FileRecord* r) {
    if (r) length = r->Content.size();
  });
  if (!length) return Error("FILE NOT OPEN");
  Stack->Push(NumberWord(static_cast<double>(*length)));
  return {};
}

}  // namespace kestrodyn::logo
