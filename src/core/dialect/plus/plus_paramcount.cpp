// @dos.paramcount: the size of the start parameter list.
#include "core/dialect/plus/plus_paramcount.h"

#include "core/dialect/plus/support.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::plus {

// Pushes the length of the interpreter's start parameter list; without an interpreter it pushes
// nothing.
PlusParamCount::PlusParamCount() {
  Name = "PARAMCOUNT";
  // The index is declared as a named argument, but the count does not depend on it.
  Named(*this, {{"index", types::NewToken(types::TokenType::INTEGER, "0")}});
  Stack->Open = true;
}

Error PlusParamCount::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  interfaces::Interpretable* ent = GetEntity();
  if (!ent) return {};
  const types::TokenListPtr list = ent->GetParams();
  // A null list counts as 0 parameters.
  Stack->Push(types::NewToken(types::TokenType::INTEGER, std::to_string(list ? list->Size() : 0)));
  return {};
}

}  // namespace kestrodyn::plus
