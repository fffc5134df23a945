// @mode.hgr: the console notice.
#include "core/dialect/plus/plus_switch_hgr.h"

#include "core/dialect/plus/support.h"
#include "fmt/kfmt.h"

namespace kestrodyn::plus {

// Declares one named value, enabled, with a default of 0 that execution never reads: once the base
// call succeeds, a fixed line is printed and 1 is pushed.
PlusSwitchHGR::PlusSwitchHGR() {
  Name = "SETCLASSICHGR";
  Named(*this, {{"enabled", types::NewToken(types::TokenType::NUMBER, "0")}});
  Stack->Open = true;
}

Error PlusSwitchHGR::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  kfmt::Println("Deprecated function");
  PushNumber(*this, 1);
  return {};
}

}  // namespace kestrodyn::plus
