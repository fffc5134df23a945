// MultiArgumentFunction: a user-defined function (DEF FN), its parameters and body, and its evaluation.
#pragma once

#include <utility>

#include "base/error.h"
#include "core/types/token_list.h"

namespace kestrodyn::interfaces {

class Interpretable;

// A user-defined function (DEF FN): its parameters, one token each named by
// its content, and its body. The tokens are shared with the defining
// statement and never changed by evaluation.
struct MultiArgumentFunction {
  types::TokenList Arguments;
  types::TokenList Expression;

  // Evaluates a copy of the body with the arguments in place of the
  // parameters, inside a call frame of its own. Each argument is a value
  // token or a VARIABLE token (its value in ent's local store, 0 when it has
  // none). Only a wrong argument count is an error, and it changes nothing.
  std::pair<types::TokenPtr, Error> Evaluate(Interpretable& ent, const types::TokenList& args) const;
};

}  // namespace kestrodyn::interfaces
