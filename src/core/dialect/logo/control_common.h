// What Logo's control and procedure primitives share: counts and truth read without writing into the token, the
// list among a command's inputs, a list run at once, and the mark of a throw to the top level that passes up
// through the reporters it ends.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "core/types/algorithm.h"
#include "core/types/token.h"

namespace kestrodyn::interfaces {
class Interpretable;
}

namespace kestrodyn::logo {

// The token read as a count or a truth value: a quoted word 1 when not empty, else the leading number floored, 0
// for an empty or unreadable text. The token is left as it is.
int64_t CountOf(const types::Token& t);

// The position of the first list at from or later; -1 when there is none.
int FirstListAt(std::span<const types::TokenPtr> tokens, size_t from);

// The value of tokens through the current dialect's evaluator.
std::pair<types::TokenPtr, Error> Evaluate(interfaces::Interpretable& ent, std::span<const types::TokenPtr> tokens);

// The commands of a list run one after the other, at once, with scope as the program and the direct position.
Error RunList(interfaces::Interpretable& ent, const types::Token& list, std::shared_ptr<types::Algorithm> scope);

// The names a BURY-family command was given: the text of each non-empty element of a list, or the one word, in
// lower case.
std::vector<std::string> NamesOf(const types::Token& value);

// Returned in place of a value by a reporter whose call a throw to the top level has ended: the statement that
// needed it is dropped without a message, and the line goes on.
const Error& ThrownToTop();
bool IsThrownToTop(const Error& err);

}  // namespace kestrodyn::logo
