// The parts of a BASIC assignment, "name [(subscripts)] = expression", taken from its tokens: the value first,
// then the subscripts, as both BASICs evaluate them.
//
//   auto parts = dialect::EvaluateAssignment(caller, tokens, Error("Syntax Error"));
//   if (!parts) return {0, parts.Err()};        // the syntax error, or the evaluator's own
#pragma once

#include <cstdint>
#include <vector>

#include "base/error.h"
#include "core/types/token.h"
#include "core/types/token_list.h"

namespace kestrodyn::interfaces {
class Interpretable;
}

namespace kestrodyn::dialect {

struct AssignmentParts {
  types::Token value;  // content and type only
  bool indexed = false;
  std::vector<int64_t> indices;
};

// syntax for fewer than three tokens, a first token that is no variable or no "=" outside brackets and calls.
Result<AssignmentParts> EvaluateAssignment(interfaces::Interpretable& caller, const types::TokenList& tokens,
                                           const Error& syntax);

}  // namespace kestrodyn::dialect
