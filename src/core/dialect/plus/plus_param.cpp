// @dos.param: a start parameter by index.
#include "core/dialect/plus/plus_param.h"

#include "core/dialect/plus/support.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::plus {

// Looks up one start parameter of the interpreter by index and pushes its text; without an
// interpreter nothing is pushed.
PlusParam::PlusParam() {
  Name = "PARAM";
  Stack->Open = true;
}

Error PlusParam::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  interfaces::Interpretable* ent = GetEntity();
  if (!ent) return {};
  const int64_t i = Stack->Shift()->AsInteger();
  const types::TokenListPtr list = ent->GetParams();
  // The list is tested for null before its size is read. With three parameters, 0 to 2 are inside
  // and 3 gives the empty text.
  const bool inside = list && i >= 0 && i < list->Size();
  PushString(*this, inside && list->Content[static_cast<size_t>(i)] ? list->Content[static_cast<size_t>(i)]->Content
                                                                     : std::string());
  return {};
}

}  // namespace kestrodyn::plus
