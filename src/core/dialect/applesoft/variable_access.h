// Variables read and written at the addresses the Applesoft store found for them, kept in their tokens for a
// generation of the store, so that a statement that runs again searches for nothing. Each operation does what
// the store's name-based operations do for the variable, byte for byte, or declines (false, none) where the
// record is not as its name says, leaving the work to them.
#pragma once

#include <cstdint>
#include <span>

#include "base/error.h"
#include "core/dialect/value.h"
#include "core/types/token.h"
#include "core/types/variable_type.h"

namespace kestrodyn::interfaces {
class Interpretable;
}
namespace kestrodyn::types {
class VarManagerMSBIN;
}

namespace kestrodyn::applesoft {

// The interpreter's current variables when they are an Applesoft store, else none.
types::VarManagerMSBIN* FastStore(interfaces::Interpretable& ent);

// The kind a name gives: "$" text, "%" integer, else a five-byte number.
types::VariableType KindOfName(std::string_view name);

// The simple variable's value, as the evaluator reads it; false when there is no store or it has no record for
// the token's name whose kind bits match it.
bool ReadScalarFast(types::VarManagerMSBIN* store, const types::Token& name, types::VariableType kind,
                    dialect::Value& v);
// The kind bits of the record or header at addr.
types::VariableType StoredKind(types::VarManagerMSBIN& store, int64_t addr);
// The element of the array whose header is at addr and whose kind bits are kind; "BAD SUBSCRIPT" as the store
// gives it.
Error ReadElement(types::VarManagerMSBIN& store, int64_t addr, types::VariableType kind,
                  std::span<const int64_t> indices, dialect::Value& v);

}  // namespace kestrodyn::applesoft
