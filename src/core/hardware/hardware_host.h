// HardwareHost: what a slot's hardware needs of the slot's interpreter (memory, profile, counters, status, modes,
// layers), so the hardware does not depend on the interpreter.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace kestrodyn::memory {
class MemoryMap;
}
namespace kestrodyn::interfaces {
class Countable;
}
namespace kestrodyn::types {
class LayerSpecMapped;
class MemoryPublisher;
}  // namespace kestrodyn::types

namespace kestrodyn::hardware {

class MachineHelpers;
class SpeakerOutput;

// What the hardware of a slot needs of the slot's interpreter. The names the
// interpreter interface also has carry its signatures, so one implementation
// serves both.
class HardwareHost {
 public:
  using LayerPtr = std::shared_ptr<types::LayerSpecMapped>;
  using LayerLookup = std::pair<LayerPtr, bool>;

  virtual ~HardwareHost() = default;

  virtual memory::MemoryMap& GetMemoryMap() = 0;
  virtual int64_t GetMemIndex() = 0;
  // The word at the address of the slot's memory, and its machine-path write.
  virtual uint64_t GetMemory(int64_t address) = 0;
  virtual void SetMemory(int64_t addr, uint64_t value) = 0;

  virtual std::string GetSpec() = 0;
  virtual void SetSpec(const std::string& spec) = 0;
  // Replaces a counter with the same label, else appends.
  virtual void SetCycleCounter(std::shared_ptr<interfaces::Countable> c) = 0;

  virtual void SetStatusText(const std::string& text) = 0;
  virtual void SetVideoStatusText(const std::string& text) = 0;
  virtual void SetMemMode(int64_t mode) = 0;
  virtual void SetVidMode(int64_t mode) = 0;

  virtual std::string GetCurrentPage() = 0;
  virtual void SetCurrentPage(const std::string& page) = 0;
  virtual LayerLookup GetHUDLayerByID(const std::string& name) = 0;
  virtual LayerLookup GetGFXLayerByID(const std::string& name) = 0;

  virtual std::string GetPrompt() = 0;
  virtual void SetPrompt(const std::string& prompt) = 0;

  // The child interpreter's host, or none.
  virtual HardwareHost* GetChildHost() = 0;
  // The interpreter as the memory publisher of its text buffers.
  virtual types::MemoryPublisher* Publisher() = 0;
  // Where the slot's speaker hands its samples.
  virtual SpeakerOutput& SoundOutput() = 0;
  virtual MachineHelpers& Helpers() = 0;
};

}  // namespace kestrodyn::hardware
