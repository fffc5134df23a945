// What the share commands share: the slot a request names, followed to the interpreter that holds its session,
// and the values given by position.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/error.h"
#include "core/types/token_list.h"

namespace kestrodyn::dialect {
class CoreFunction;
}
namespace kestrodyn::interfaces {
class Interpretable;
}

namespace kestrodyn::plus {

inline const char* const kSlotOutOfRange = "SLOT OUT OF RANGE";

// The slot's interpreter, or its innermost child interpreter; "SLOT OUT OF RANGE" outside 0 to 9 and "invalid
// slot" for a slot without an interpreter.
Result<std::shared_ptr<interfaces::Interpretable>> SessionHolder(interfaces::Interpretable& ent, int64_t slot,
                                                                 bool innermost);
// The value at a position: its integer (a STRING counts 1 when it is not empty) and its text; absent, 0 and "".
int64_t IntAt(const types::TokenList& params, size_t i);
std::string TextAt(const types::TokenList& params, size_t i);

// The common step, then ask of the interpreter of the slot given first; its answer is the command's value.
Error AskSession(dialect::CoreFunction& fn, const types::TokenList& params, bool innermost,
                 const std::function<int64_t(interfaces::Interpretable&)>& ask);

}  // namespace kestrodyn::plus
