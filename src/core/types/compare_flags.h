// CompareFlags: the set of bits a comparison leaves for the interpreter's registers to test.
#pragma once

#include <cstdint>

namespace kestrodyn::types {

using CompareFlag = int64_t;  // a set of bits

struct CompareFlags {
  CompareFlag Value = 0;

  // Every bit of v is set (v = 0 gives true).
  bool IsSet(CompareFlag v) const { return (Value & v) == v; }
  void Set(CompareFlag v) { Value |= v; }
  void Clear(CompareFlag v) { Value &= ~v; }
};

}  // namespace kestrodyn::types
