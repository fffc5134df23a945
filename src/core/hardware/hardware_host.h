#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "core/hardware/speaker_output.h"

namespace kestrodyn::memory {
class MemoryMap;
}
namespace kestrodyn::mos6502 {
class Core6502;
class Countable;
}  // namespace kestrodyn::mos6502
namespace kestrodyn::types {
class LayerSpecMapped;
class MemoryPublisher;
}  // namespace kestrodyn::types

namespace kestrodyn::hardware {

class MachineHelpers;

// What the hardware of a slot needs of the slot's interpreter.
class HardwareHost : public SpeakerOutput {
 public:
  using LayerLookup = std::pair<std::shared_ptr<types::LayerSpecMapped>, bool>;

  virtual memory::MemoryMap* GetMemoryMap() = 0;
  virtual int GetMemIndex() = 0;
  // The word at the address of the slot's memory, and its machine-path write.
  virtual uint64_t GetMemory(int address) = 0;
  virtual void SetMemory(int address, uint64_t value) = 0;
  // The interpreter as the memory publisher of its text buffers.
  virtual types::MemoryPublisher* Publisher() = 0;
  // The child interpreter, or none.
  virtual HardwareHost* GetChild() = 0;

  virtual std::string GetSpec() = 0;
  virtual void SetSpec(const std::string& name) = 0;
  // Replaces a counter with the same label, else appends.
  virtual void SetCycleCounter(std::shared_ptr<mos6502::Countable> counter) = 0;

  virtual void SetStatusText(std::string_view text) = 0;
  virtual void SetVideoStatusText(std::string_view text) = 0;
  virtual void SetMemMode(uint64_t mode) = 0;
  virtual void SetVidMode(uint64_t mode) = 0;

  virtual std::string GetCurrentPage() = 0;
  virtual void SetCurrentPage(const std::string& id) = 0;
  virtual LayerLookup GetHUDLayerByID(const std::string& id) = 0;
  virtual LayerLookup GetGFXLayerByID(const std::string& id) = 0;

  virtual std::string GetPrompt() = 0;
  virtual void SetPrompt(const std::string& prompt) = 0;

  // The slot's processor, made on first use.
  virtual mos6502::Core6502& GetCPU() = 0;
  virtual MachineHelpers& Helpers() = 0;
};

}  // namespace kestrodyn::hardware
