// An extension command written as a statement, family.name{...}: found in the dialect's families, its inputs
// split at the commas outside brackets and evaluated (or passed raw), then run. Every language that has extension
// commands runs them so; each shows the error its own way.
//
//   if (Error err = dialect::RunExtensionCommand(d, *first, rest, ent, evaluate)) return shown(err);
#pragma once

#include <functional>
#include <utility>

#include "base/error.h"
#include "core/types/token.h"
#include "core/types/token_list.h"

namespace kestrodyn::interfaces {
class Interpretable;
}

namespace kestrodyn::dialect {

class Dialect;

using ExtensionEvaluator = std::function<std::pair<types::TokenPtr, Error>(const types::TokenList&)>;

// The first error, not shown: "UNDEFINED FUNCTION" (or the look-up's own) for a name no family holds, "SYNTAX
// ERROR" without the closing "}", an input's error (the command then does not run), or the command's own.
// CurrentNameSpace becomes the family found.
Error RunExtensionCommand(Dialect& d, const types::Token& first, const types::TokenList& rest,
                          interfaces::Interpretable& ent, const ExtensionEvaluator& evaluate);

}  // namespace kestrodyn::dialect
