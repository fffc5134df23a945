// The names of the kinds a VariableValue holds.
#include "core/types/variable_value.h"

#include <array>

namespace kestrodyn::types {

std::string TypeName(const VariableValue& v) {
  static constexpr std::array<const char*, std::variant_size_v<VariableValue>> kNames = {
      "none", "string", "Integer2b", "Float5b", "StringPtr3b", "FuncPtr5b"};
  return kNames[v.index()];
}

}  // namespace kestrodyn::types
