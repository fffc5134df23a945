// The kinds of variables and values, the store layouts, and what reading an undefined name gives.
#pragma once

#include <cstdint>

namespace kestrodyn::types {

// The kind of a variable or value.
enum class VariableType : int32_t {
  String = 1,
  Boolean = 2,  // no store creates it
  Integer = 3,
  Float = 4,
  Expression = 5,  // a DEF FN record, Applesoft layout only
};

// The memory layout of a variable store.
enum class VarDriver : int32_t {
  Applesoft = 0,
  IntegerBasic = 1,
};

enum class VarDriverContext : int32_t {
  Scalar = 0,
  Array = 1,
};

// What reading a name without a variable gives. Stores are built with Zero;
// the others are reserved.
enum class VarUndefinedResponse : int32_t {
  Zero = 0,  // the zero value of the name's kind, nothing created
  NoSuchVariable = 1,
  CreateOnRead = 2,
};

}  // namespace kestrodyn::types
