// VariableValue: one value as a variable store takes and gives it, text or a record of its layout.
#pragma once

#include <string>
#include <variant>

#include "core/types/float5b.h"
#include "core/types/func_ptr5b.h"
#include "core/types/integer2b.h"
#include "core/types/string_ptr3b.h"

namespace kestrodyn::types {

// One value as a variable store takes and gives it: text, or the record of a
// layout. Empty where a store answers no value.
using VariableValue = std::variant<std::monostate, std::string, Integer2b, Float5b, StringPtr3b, FuncPtr5b>;

// "none", "string", "Integer2b", "Float5b", "StringPtr3b" or "FuncPtr5b".
std::string TypeName(const VariableValue& v);

}  // namespace kestrodyn::types
