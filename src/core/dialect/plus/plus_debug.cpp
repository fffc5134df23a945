// @log.debug: the interpreter's debug flag.
#include "core/dialect/plus/plus_debug.h"

#include "core/dialect/plus/support.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::plus {

PlusDebug::PlusDebug() {
  Name = "SETCLASSICHGR";
  Named(*this, {{"enabled", types::NewToken(types::TokenType::NUMBER, "0")}});
  Stack->Open = true;
}

Error PlusDebug::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  interfaces::Interpretable* ent = GetEntity();
  if (!ent) return {};
  if (!Query) ent->SetDebug(Value(*this, "enabled")->AsInteger() == 1);
  PushNumber(*this, ent->IsDebug() ? 1 : 0);
  return {};
}

}  // namespace kestrodyn::plus
