// Variable: a short-lived handle binding a name to its store and kind, every read and write going to the store.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "core/types/variable_type.h"
#include "core/types/variable_value.h"

namespace kestrodyn::types {

class VarManager;

// A short-lived handle binding a name to its store and kind. It holds no
// value: every read and write goes to the store, as text.
class Variable {
 public:
  std::string Name;  // as the caller gave it
  VarDriver Driver{};
  VarDriverContext Context{};
  VarManager* Map = nullptr;  // not owned
  VariableType Kind{};
  bool AssumeLowIndex = true;
  std::string Owner;

  bool IsArray() const { return Context == VarDriverContext::Array; }
  std::vector<int64_t> Dimensions() const;

  // Text to a value of the handle's kind for its layout; an Applesoft string
  // is placed in the store's string space.
  Result<VariableValue> DeflectValue(const std::string& text) const;
  Result<std::string> ReflectValue(const VariableValue& value) const;

  // Stores into the variable, creating it when the store refuses.
  Error SetContentScalar(const std::string& text);
  Result<std::string> GetContentScalar() const;
  // Stores into the element; a missing array is first made with one
  // dimension of bound 10. The bounds are the dialect's and not used.
  Error SetContentByIndex(int64_t defaultBound, int64_t maxBound, const std::vector<int64_t>& indices,
                          const std::string& text);
  Result<std::string> GetContentByIndex(int64_t defaultBound, int64_t maxBound,
                                        const std::vector<int64_t>& indices) const;
};

using VariablePtr = std::shared_ptr<Variable>;

// Creates the variable in the store. The handle comes back also when the
// store refuses, with its error; a text that does not convert gives none.
std::pair<VariablePtr, Error> NewVariableP(VarManager& store, const std::string& name, VariableType kind,
                                           const std::string& content, bool mutableFlag);
std::pair<VariablePtr, Error> NewVariablePA(VarManager& store, const std::string& name, VariableType kind,
                                            const std::string& content, bool mutableFlag,
                                            const std::vector<int64_t>& bounds);
inline std::pair<VariablePtr, Error> NewVariablePZ(VarManager& store, const std::string& name, VariableType kind,
                                                   const std::string& content, bool mutableFlag) {
  return NewVariableP(store, name, kind, content, mutableFlag);
}

}  // namespace kestrodyn::types
