// @mode.video: nothing but its result.
#include "core/dialect/plus/plus_video_mode.h"

#include "core/dialect/plus/support.h"

namespace kestrodyn::plus {

// Declares a mode with a default of 0 but never reads it: when the base call succeeds, the same 1
// is pushed whatever mode was given.
PlusVideoMode::PlusVideoMode() {
  Name = "VIDEOMODE";
  Named(*this, {{"mode", types::NewToken(types::TokenType::INTEGER, "0")}});
  Stack->Open = true;
}

Error PlusVideoMode::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  PushNumber(*this, 1);
  return {};
}

}  // namespace kestrodyn::plus
