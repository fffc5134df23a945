// What the machine helpers use of a slot's interpreter, as one small interface over either the interpreter or the
// hardware's host: both carry these operations with the same signatures.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace kestrodyn::memory {
class MemoryMap;
}
namespace kestrodyn::types {
class LayerSpecMapped;
}

namespace kestrodyn::apple2helpers {

class SlotAccess {
 public:
  using LayerPtr = std::shared_ptr<types::LayerSpecMapped>;
  virtual ~SlotAccess() = default;
  virtual int64_t GetMemIndex() = 0;
  virtual memory::MemoryMap& GetMemoryMap() = 0;
  virtual uint64_t GetMemory(int64_t address) = 0;
  virtual void SetMemory(int64_t address, uint64_t value) = 0;
  virtual std::pair<LayerPtr, bool> GetHUDLayerByID(const std::string& id) = 0;
  virtual std::pair<LayerPtr, bool> GetGFXLayerByID(const std::string& id) = 0;
  virtual std::string GetCurrentPage() = 0;
};

// The interface over an interpreter or a host, held by reference for one call.
template <class T>
class SlotOf final : public SlotAccess {
 public:
  explicit SlotOf(T& t) : t_(t) {}
  int64_t GetMemIndex() override { return t_.GetMemIndex(); }
  memory::MemoryMap& GetMemoryMap() override { return t_.GetMemoryMap(); }
  uint64_t GetMemory(int64_t address) override { return t_.GetMemory(address); }
  void SetMemory(int64_t address, uint64_t value) override { t_.SetMemory(address, value); }
  std::pair<LayerPtr, bool> GetHUDLayerByID(const std::string& id) override { return t_.GetHUDLayerByID(id); }
  std::pair<LayerPtr, bool> GetGFXLayerByID(const std::string& id) override { return t_.GetGFXLayerByID(id); }
  std::string GetCurrentPage() override { return t_.GetCurrentPage(); }

 private:
  T& t_;
};

}  // namespace kestrodyn::apple2helpers
