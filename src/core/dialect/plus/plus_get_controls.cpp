// @share.getcontrol: nothing at all, not even the common step.
#include "core/dialect/plus/plus_get_controls.h"

#include "core/dialect/plus/support.h"

namespace kestrodyn::plus {

PlusGetControls::PlusGetControls() {
  Name = "GETCONTROLS";
  Named(*this, {{"control", types::NewToken(types::TokenType::STRING, "keys")},
                {"varname", types::NewToken(types::TokenType::VARIABLE, "CO$")}});
  Stack->Open = true;
}

Error PlusGetControls::FunctionExecute(const types::TokenList&) { return {}; }

}  // namespace kestrodyn::plus
