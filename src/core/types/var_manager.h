// VarManager: the interface of a variable store kept in a slot's memory, by name, kind and index.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "core/types/variable_type.h"
#include "core/types/variable_value.h"

namespace kestrodyn::memory {
class MemoryMap;
}

namespace kestrodyn::types {

class Variable;

// The one door to a variable store kept in a slot's memory. Names are compared
// without regard to case; what a name means (its kind suffix, how many
// characters count) is the layout's.
class VarManager {
 public:
  virtual ~VarManager() = default;

  // Collects string space nothing refers to, where the layout has one; the
  // free space afterwards.
  virtual int64_t CleanStrings() = 0;
  virtual void Clear() = 0;
  // A simple variable or an array of the name exists.
  virtual bool Contains(const std::string& name) = 0;
  virtual bool ContainsKey(const std::string& name) = 0;
  virtual Error Create(const std::string& name, VariableType kind, const VariableValue& value) = 0;
  // Indices of dimension i run from 0 to bounds[i]; every element holds value.
  virtual Error CreateIndexed(const std::string& name, VariableType kind, const std::vector<int64_t>& bounds,
                              const VariableValue& value) = 0;
  virtual Error CreateString(const std::string& name, const std::string& text) = 0;
  virtual Error CreateStringIndexed(const std::string& name, const std::vector<int64_t>& bounds,
                                    const std::string& text) = 0;
  virtual std::vector<int64_t> Dimensions(const std::string& name) = 0;
  virtual bool Exists(const std::string& name) = 0;
  virtual bool ExistsIndexed(const std::string& name) = 0;
  // A new handle; none when the name has neither a variable nor an array.
  virtual std::shared_ptr<Variable> Get(const std::string& name) = 0;
  virtual VarDriver GetDriver() = 0;
  // Bytes free for new variables, arrays and strings, without collecting.
  virtual int64_t GetFree() = 0;
  virtual int GetIndex() = 0;
  virtual memory::MemoryMap& GetMM() = 0;
  virtual Result<VariableValue> GetValue(const std::string& name) = 0;
  virtual Result<VariableValue> GetValueIndexed(const std::string& name, const std::vector<int64_t>& indices) = 0;
  // In storage order.
  virtual std::vector<std::string> GetVarNames() = 0;
  virtual std::vector<std::string> GetVarNamesIndexed() = 0;
  virtual void Put(const std::string& name, const Variable& v) = 0;
  // HIMEM.
  virtual void SetHiBound(int64_t address) = 0;
  // LOMEM; every variable is removed.
  virtual void SetLoBound(int64_t address) = 0;
  virtual Error SetValue(const std::string& name, const VariableValue& value) = 0;
  // Into an element of an existing array.
  virtual Error SetValueIndexed(const std::string& name, const std::vector<int64_t>& indices,
                                const VariableValue& value) = 0;
  // A number no other store shares that changes whenever an address found earlier may be wrong; 0 for a store
  // whose addresses are not to be kept.
  virtual uint64_t Generation() const { return 0; }
  // The spans [first, second) of 6502 addresses below the I/O page that the store's variables and pointer cells
  // take up now, to be kept while another interpreter uses the same memory; none for a store that names none.
  virtual std::vector<std::pair<int64_t, int64_t>> Footprint() { return {}; }
};

// Adds [from, to) to a store's footprint, cut to the memory below the I/O page, which no write back may reach
// whatever a program poked into the pointers; nothing when it ends before it begins.
inline void AddFootprintSpan(std::vector<std::pair<int64_t, int64_t>>& spans, int64_t from, int64_t to) {
  constexpr int64_t kIOPage = 0xC000;
  from = from < 0 ? 0 : from > kIOPage ? kIOPage : from;
  to = to < 0 ? 0 : to > kIOPage ? kIOPage : to;
  if (from < to) spans.emplace_back(from, to);
}

// The next of the generations every store of the process draws from, so a token's kept word can match only the
// store that wrote it.
inline uint64_t NextStoreGeneration() {
  static std::atomic<uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

// The store as its own kind S, or null (none, another kind, or a store whose addresses are not to be kept). The
// cast is made again only when the store or its generation changes: a store and a generation name one store
// object, since no other store ever had that generation.
template <class S>
S* StoreAs(VarManager* local) {
  thread_local const VarManager* last = nullptr;
  thread_local uint64_t lastGeneration = 0;
  thread_local S* lastStore = nullptr;
  if (!local) return nullptr;
  const uint64_t g = local->Generation();
  if (g == 0) return nullptr;
  if (local != last || g != lastGeneration) {
    last = local;
    lastGeneration = g;
    lastStore = dynamic_cast<S*>(local);
  }
  return lastStore;
}

}  // namespace kestrodyn::types
