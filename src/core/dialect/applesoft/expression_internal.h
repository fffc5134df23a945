// One evaluation of an Applesoft expression: the collecting walk that turns operands into values and operators into
// a list, and the reduction by priority. Calls inside expressions live in expression_calls.cpp.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "core/dialect/value.h"
#include "core/types/token.h"
#include "core/types/token_list.h"

namespace kestrodyn::dialect {
class Dialect;
}
namespace kestrodyn::interfaces {
class Interpretable;
}

namespace kestrodyn::applesoft::detail {

using Tokens = std::span<const types::TokenPtr>;

inline const Error kSyntaxError("SYNTAX ERROR");

// The whole evaluation of a token span, depth-checked; used for every nested expression.
Error Evaluate(dialect::Dialect& d, interfaces::Interpretable& ent, Tokens tokens, dialect::Value& out);
// The same with the value as a token; an empty UNKNOWN token beside an error.
std::pair<types::TokenPtr, Error> Evaluate(dialect::Dialect& d, interfaces::Interpretable& ent, Tokens tokens);

// The index of the token that closes the group whose first token is at start, counting up on the opening kinds
// and down on the closing one; tokens.size() when the group is never closed.
enum class Group { Round, Braces };
size_t GroupEnd(Tokens tokens, size_t start, Group g);

// The parts of tokens between commas at nesting level 0; brackets, calls and braces all nest. Empty parts are
// dropped.
std::vector<Tokens> SplitArguments(Tokens tokens);

// A call at tokens[i] (a FUNCTION, the "fn" keyword or a PLUSFUNCTION): value is what it yields (Missing for a
// function that left nothing), i ends on the last token the call used.
Error CallBuiltIn(dialect::Dialect& d, interfaces::Interpretable& ent, Tokens tokens, size_t& i,
                  dialect::Value& value);
Error CallUser(dialect::Dialect& d, interfaces::Interpretable& ent, Tokens tokens, size_t& i, dialect::Value& value);
Error CallExtension(dialect::Dialect& d, interfaces::Interpretable& ent, Tokens tokens, size_t& i,
                    dialect::Value& value);

}  // namespace kestrodyn::applesoft::detail
