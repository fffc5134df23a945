// The Applesoft expression evaluator over a dialect's tables: one value token from the tokens of an expression, or
// the first error met.
//
//   auto [value, err] = applesoft::EvaluateExpression(dialect, interpreter, tokens);   // "1/3" gives .333333333
//
// Numbers travel as text in the nine-digit number form; truth values are the NUMBERs "1" and "0". Nesting (brackets,
// calls, user functions, expression variables) is bounded, texts are at most 255 characters and magnitudes below
// 1.70141183e+38.
#pragma once

#include <string>
#include <utility>

#include "base/error.h"
#include "core/types/token.h"
#include "core/types/token_list.h"

namespace kestrodyn::dialect {
class Dialect;
}
namespace kestrodyn::interfaces {
class Interpretable;
}

namespace kestrodyn::applesoft {

inline constexpr int kMaxExpressionDepth = 64;
inline constexpr size_t kMaxStringLength = 255;
// The first magnitude the five-byte form cannot hold, as nine digits show it.
inline constexpr double kOverflowMagnitude = 1.70141183e38;

// The error of an operand that is text where a number is needed, and back.
inline constexpr const char* kTypeMismatch = "TYPE MISMATCH ERROR";
inline const Error kSyntaxError("SYNTAX ERROR");

// An empty UNKNOWN token beside every error.
std::pair<types::TokenPtr, Error> EvaluateExpression(dialect::Dialect& d, interfaces::Interpretable& ent,
                                                     const types::TokenList& tokens);

// The operator to apply next: the leftmost of the highest priority; -1 for none.
int HPOpIndex(const types::TokenList& ops);

}  // namespace kestrodyn::applesoft
