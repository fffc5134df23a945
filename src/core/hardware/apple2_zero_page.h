// Apple2ZeroPage: a slot's zero page as a device that maps the monitor's cells onto the native interpreter's
// state while zero-page emulation is on, and passes every other cell to memory.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/memory/mapped_region.h"

namespace kestrodyn::hardware {

class HardwareHost;

// The zero page of a slot as a device: while the slot's zero-page emulation
// is on, the monitor's text-window, cursor, attribute, prompt and hi-res
// cells read and change the native interpreter's state instead of memory.
class Apple2ZeroPage final : public memory::Mappable {
 public:
  Apple2ZeroPage(std::shared_ptr<memory::MappedRegion> region, HardwareHost* ent);

  bool ClaimsAddress(int address) const override { return region_->ClaimsAddress(address); }
  int GetBase() const override { return region_->GetBase(); }
  std::string GetLabel() const override { return region_->GetLabel(); }
  int GetSize() const override { return region_->GetSize(); }
  bool IsDirty() const override { return region_->IsDirty(); }
  bool IsEnabled() const override { return region_->IsEnabled(); }
  bool IsMaskEnabled() const override { return region_->IsMaskEnabled(); }
  uint64_t ReadData(int offset) override { return region_->ReadData(offset); }
  void SetDirty(bool dirty) override { region_->SetDirty(dirty); }
  void SetEnabled(bool enabled) override { region_->SetEnabled(enabled); }
  void SetMaskEnabled(bool enabled) override { region_->SetMaskEnabled(enabled); }
  void SubscribeReadHandler(int offset, memory::ReadSubscriptionHandler h) override {
    region_->SubscribeReadHandler(offset, std::move(h));
  }
  void SubscribeWriteHandler(int offset, memory::WriteSubscriptionHandler h) override {
    region_->SubscribeWriteHandler(offset, std::move(h));
  }
  void SubscribeExecHandler(int offset, memory::ExecSubscriptionHandler h) {
    region_->SubscribeExecHandler(offset, std::move(h));
  }
  void WriteData(int offset, uint64_t value) override { region_->WriteData(offset, value); }
  void RelativeExec(int offset) { region_->RelativeExec(offset); }

  uint64_t RelativeRead(int offset) override;
  void RelativeWrite(int offset, uint64_t value) override;
  PlainCells PlainPage(int offset) override;
  uint64_t Read(int address) override { return RelativeRead(address - region_->Base); }
  void Write(int address, uint64_t value) override { RelativeWrite(address - region_->Base, value); }
  void Exec(int address) { region_->RelativeExec(address - region_->Base); }

  // The mask flag of the slot's zero-page region, found through the memory map.
  void SetZPMaskState(uint64_t value);

  memory::MappedRegion& Region() { return *region_; }

 private:
  uint64_t Hooked(int offset);
  void SetHooked(int offset, uint64_t value);

  std::shared_ptr<memory::MappedRegion> region_;
  HardwareHost* e;
  int slot_;
};

std::shared_ptr<Apple2ZeroPage> NewApple2ZeroPage(memory::MemoryMap* mm, int globalbase, int base, HardwareHost* ent);

}  // namespace kestrodyn::hardware
