// @share.getmessages: the common step only.
#include "core/dialect/plus/plus_get_msgs.h"

#include "core/dialect/plus/support.h"

namespace kestrodyn::plus {

using types::TokenType;

// Declares four named parameters with defaults and leaves all the work of a call to the common
// step.
PlusGetMsgs::PlusGetMsgs() {
  Name = "GETMESSAGES";
  Named(*this, {{"namevar", types::NewToken(TokenType::STRING, "NA$")},
                {"msgvar", types::NewToken(TokenType::STRING, "MG$")},
                {"countvar", types::NewToken(TokenType::STRING, "MC")},
                {"max", types::NewToken(TokenType::INTEGER, "1")}});
  Stack->Open = true;
}

// An error from the common step reaches the caller; on success this override pushes no value of
// its own.
Error PlusGetMsgs::FunctionExecute(const types::TokenList& params) { return CoreFunction::FunctionExecute(params); }

}  // namespace kestrodyn::plus
