// The one argument of HTAB, VTAB, PR# and SPEED=, evaluated by the calling dialect and taken as a whole
// number (the floor).
#pragma once

#include <cstdint>

#include "base/error.h"
#include "core/types/token_list.h"

namespace kestrodyn::interfaces {
class Interpretable;
}

namespace kestrodyn::applesoft {

// "SYNTAX ERROR" without argument tokens, or, when numberOnly, for a value that is no number; else the
// evaluation's own error or the value.
Result<int64_t> WholeArgument(interfaces::Interpretable& caller, const types::TokenList& tokens, bool numberOnly);

}  // namespace kestrodyn::applesoft
