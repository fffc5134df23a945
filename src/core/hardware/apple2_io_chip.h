// Apple2IOChip: a slot's Apple IIe I/O page ($C000-$C0FF) and firmware space ($C100-$CFFF), owning the slot's
// cards and speaker; the paddle timers and the chip's register cells.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "base/error.h"
#include "core/hardware/io_chip_action.h"
#include "core/hardware/machine_profile.h"
#include "core/hardware/memory_flag.h"
#include "core/hardware/slot_card.h"
#include "core/hardware/soft_switch_config.h"
#include "core/hardware/video_flag.h"
#include "core/memory/mapped_region.h"

namespace kestrodyn::memory {
class MemoryBlock;
class MemoryManagementUnit;
}  // namespace kestrodyn::memory
namespace kestrodyn::mos6502 {
class Core6502;
}
namespace kestrodyn::types {
class LayerSpecMapped;
}

namespace kestrodyn::hardware {

class AppleSpeaker;
class HardwareHost;
class MachineHelpers;

// Slot-area offsets of the chip's registers.
namespace reg {
constexpr int IOSelect = 0xAAED4;
constexpr int IOInternalROM = 0xAAED5;
constexpr int PeripheralROMSlot = 0xAAED6;
constexpr int C8ROMType = 0xAAED7;
constexpr int KeyVal = 0xAAEDA;
}  // namespace reg

// The paddle timers: per slot and paddle, the processor cycle count until
// which the timer runs. Each slot times against its own processor.
extern std::array<std::array<std::atomic<int64_t>, 4>, 10> PDL_TARGET;
// Processor cycles per unit of paddle value when the timers are triggered.
constexpr double PDL_CNTR_INTERVAL = 2816.0 / 255.0;
// Cycles of a full-scale paddle for the self-timing paddle reads.
extern std::atomic<double> PDLTIME;

// The Apple IIe I/O page of a slot at $C000-$C0FF: keyboard latch, status
// registers, speaker, paddles, the paging and video switches and the cards'
// registers; it also answers the reads of $C100-$CFFF and owns the slot's
// cards and speaker.
class Apple2IOChip final : public memory::Mappable,
                           public memory::MemoryEventProcessor,
                           public std::enable_shared_from_this<Apple2IOChip> {
 public:
  using BlockPtr = std::shared_ptr<memory::MemoryBlock>;

  Apple2IOChip(memory::MemoryMap* mm, int globalbase, int base, HardwareHost* ent);
  ~Apple2IOChip() override;
  Apple2IOChip(const Apple2IOChip&) = delete;
  Apple2IOChip& operator=(const Apple2IOChip&) = delete;

  // The region's operations.
  bool ClaimsAddress(int address) const override { return region_.ClaimsAddress(address); }
  int GetBase() const override { return region_.GetBase(); }
  std::string GetLabel() const override { return region_.GetLabel(); }
  int GetSize() const override { return region_.GetSize(); }
  bool IsDirty() const override { return region_.IsDirty(); }
  bool IsEnabled() const override { return region_.IsEnabled(); }
  bool IsMaskEnabled() const override { return region_.IsMaskEnabled(); }
  uint64_t ReadData(int offset) override { return region_.ReadData(offset); }
  void SetDirty(bool dirty) override { region_.SetDirty(dirty); }
  void SetEnabled(bool enabled) override { region_.SetEnabled(enabled); }
  void SetMaskEnabled(bool enabled) override { region_.SetMaskEnabled(enabled); }
  void SubscribeReadHandler(int offset, memory::ReadSubscriptionHandler h) override {
    region_.SubscribeReadHandler(offset, std::move(h));
  }
  void SubscribeWriteHandler(int offset, memory::WriteSubscriptionHandler h) override {
    region_.SubscribeWriteHandler(offset, std::move(h));
  }
  void SubscribeExecHandler(int offset, memory::ExecSubscriptionHandler h) {
    region_.SubscribeExecHandler(offset, std::move(h));
  }
  void WriteData(int offset, uint64_t value) override { region_.WriteData(offset, value); }
  void RelativeExec(int offset) { region_.RelativeExec(offset); }
  memory::MappedRegion& Region() { return region_; }

  // The I/O page dispatch.
  uint64_t RelativeRead(int offset) override;
  void RelativeWrite(int offset, uint64_t value) override;
  uint64_t Read(int address) override { return RelativeRead(address - region_.Base); }
  void Write(int address, uint64_t value) override { RelativeWrite(address - region_.Base, value); }
  void Exec(int address) { region_.RelativeExec(address - region_.Base); }

  // The reads of $C100-$CFFF.
  memory::ListenerAnswer ProcessEvent(const std::string& name, int addr, uint64_t& value,
                                      memory::MemoryAction action) override;

  // Registers.
  void SetRegIOSelect(uint64_t v) { SetReg(reg::IOSelect, v); }
  uint64_t GetRegIOSelect() { return GetReg(reg::IOSelect); }
  void SetRegIOInternalROM(uint64_t v) { SetReg(reg::IOInternalROM, v); }
  uint64_t GetRegIOInternalROM() { return GetReg(reg::IOInternalROM); }
  void SetRegPeripheralROMSlot(uint64_t v) { SetReg(reg::PeripheralROMSlot, v); }
  uint64_t GetRegPeripheralROMSlot() { return GetReg(reg::PeripheralROMSlot); }
  // Also mirrors the type into INTC8ROM and EXPC8ROM of the memory mode.
  void SetRegC8ROMType(uint64_t t);
  uint64_t GetRegC8ROMType() { return GetReg(reg::C8ROMType); }
  void SetRegKeyVal(uint64_t v) { SetReg(reg::KeyVal, v); }
  uint64_t GetRegKeyVal() { return GetReg(reg::KeyVal); }

  // Construction steps, hooks and resets.
  Error SetupCards(const DeviceMisc& misc);
  Error SetupSpeaker(HardwareHost* ent);
  void InstallHooks();
  void BeforeTask(mos6502::Core6502& cpu);
  void AfterTask(mos6502::Core6502& cpu);
  void Reset();
  void ResetMemory(bool skip);
  void DriveActivity(bool on);
  // A negative index names no card.
  std::shared_ptr<SlotCard> GetCard(int index) const {
    return index < 0 ? nullptr : cards_[static_cast<size_t>(index % 8)];
  }
  MemoryFlag GetMemMode() const { return memmode; }
  VideoFlag GetVidMode() const { return vidmode; }

  // Paging.
  void SetMemMode(MemoryFlag mode);
  void SetMemModeForce(MemoryFlag mode);
  void AddressSetPaging(int addr, uint64_t value);
  void ConfigurePaging(bool initialize);
  uint64_t AddressRead_Cxxx(int addr);
  bool HasC8Rom(int slot) const;
  bool HasCard(int slot) const { return slot >= 0 && slot < 8 && cards_[static_cast<size_t>(slot)] != nullptr; }
  void MemReset();
  void DumpMapR();
  void DumpMapW();
  void SetExpRomState(uint64_t t);
  bool SW_80STORE() const { return memmode & MF_80STORE; }
  bool SW_ALTZP() const { return memmode & MF_ALTZP; }
  bool SW_AUXREAD() const { return memmode & MF_AUXREAD; }
  bool SW_AUXWRITE() const { return memmode & MF_AUXWRITE; }
  bool SW_BANK2() const { return memmode & MF_BANK2; }
  bool SW_HIGHRAM() const { return memmode & MF_HIGHRAM; }
  bool SW_HIRES() const { return memmode & MF_HIRES; }
  bool SW_PAGE2() const { return memmode & MF_PAGE2; }
  bool SW_SLOTC3ROM() const { return memmode & MF_SLOTC3ROM; }
  bool SW_SLOTCXROM() const { return memmode & MF_SLOTCXROM; }
  bool SW_WRITERAM() const { return memmode & MF_WRITERAM; }
  bool SW_INTC8ROM() const { return memmode & MF_INTC8ROM; }
  bool SW_EXPC8ROM() const { return memmode & MF_EXPC8ROM; }
  bool TestNoSlotClock(int addr) const;
  uint64_t ReadFB() const { return 0; }
  static uint64_t MuxValue(bool condition, uint64_t base, uint64_t t, uint64_t f) { return base | (condition ? t : f); }

  // Video.
  void AddressSetVideo(int addr, uint64_t value);
  void SetVidModeForce(VideoFlag mode);
  void ConfigureVideo();
  void COL80ON(memory::MappedRegion& r, int addr, uint64_t value);
  void COL80OFF(memory::MappedRegion& r, int addr, uint64_t value);
  void ALTCHARSETON(memory::MappedRegion& r, int addr, uint64_t value);
  void ALTCHARSETOFF(memory::MappedRegion& r, int addr, uint64_t value);
  bool SW_80COL() const { return vidmode & VF_80COL; }
  bool SW_TEXT() const { return vidmode & VF_TEXT; }
  bool SW_MIXED() const { return vidmode & VF_MIXED; }
  bool SW_ALTCHAR() const { return vidmode & VF_ALTCHAR; }
  bool SW_DHIRES() const { return vidmode & VF_DHIRES; }
  // The layers are looked up again at the next change of the video mode.
  void ForgetLayers() { layersKnown_ = false; }

  // Chip actions.
  Result<bool> ExecuteActions(int offset, uint64_t& value, const IOChipAction& action);

  // Paddles and buttons.
  uint64_t PaddleXRead(memory::MappedRegion& r, int addr);
  uint64_t TriggerPaddles(memory::MappedRegion& r, int addr);
  void TriggerPaddlesW(memory::MappedRegion& r, int addr, uint64_t value);
  uint64_t ReadPaddleButton(int n);
  uint64_t PaddleRead(int n);

  // Named soft-switch operations: write-shaped Xon / Xoff and read-shaped twins.
#define KD_SWITCH_DECL(NAME, FIELD, FOLLOW, INVERTED)                     \
  void NAME##ON(memory::MappedRegion& r, int addr, uint64_t value);  \
  void NAME##OFF(memory::MappedRegion& r, int addr, uint64_t value); \
  uint64_t NAME(memory::MappedRegion& r, int addr);
#include "core/hardware/soft_switch_ops.inc"
#undef KD_SWITCH_DECL
#define KD_TWIN_DECL(NAME)                          \
  uint64_t NAME##ONR(memory::MappedRegion& r, int addr); \
  uint64_t NAME##OFFR(memory::MappedRegion& r, int addr);
  KD_TWIN_DECL(GRAPHICS)
  KD_TWIN_DECL(MIXED)
  KD_TWIN_DECL(DOUBLERES)
  KD_TWIN_DECL(HIRES)
  KD_TWIN_DECL(PAGE2)
#undef KD_TWIN_DECL
  uint64_t READBSR2(memory::MappedRegion& r, int addr);
  uint64_t READBSR1(memory::MappedRegion& r, int addr);
  uint64_t WRITEBSR2(memory::MappedRegion& r, int addr);
  uint64_t WRITEBSR1(memory::MappedRegion& r, int addr);
  uint64_t RDWRBSR2(memory::MappedRegion& r, int addr);
  uint64_t RDWRBSR1(memory::MappedRegion& r, int addr);
  uint64_t OFFBSR2(memory::MappedRegion& r, int addr);
  uint64_t OFFBSR1(memory::MappedRegion& r, int addr);
  uint64_t COL80(memory::MappedRegion& r, int addr);
  uint64_t ALTCHARSET(memory::MappedRegion& r, int addr);
  uint64_t BSRWRITERAM(memory::MappedRegion& r, int addr);
  uint64_t ResetSwitches(memory::MappedRegion& r, int addr);
  uint64_t RefreshGraphics(memory::MappedRegion& r, int addr);
  uint64_t ReadVBLANK(memory::MappedRegion& r, int addr);
  uint64_t ReadKeyHandler(memory::MappedRegion& r, int addr);
  void ClearKeyStrobeHandler(memory::MappedRegion& r, int addr, uint64_t value);
  uint64_t ClearKeyStrobeHandlerR(memory::MappedRegion& r, int addr);
  uint64_t ReadSpeakerHandler(memory::MappedRegion& r, int addr);
  void WriteSpeakerHandler(memory::MappedRegion& r, int addr, uint64_t value);

  std::array<std::shared_ptr<const IOChipAction>, 256> readhandlers;
  std::array<std::shared_ptr<const IOChipAction>, 256> writehandlers;
  std::map<std::string, bool> Flags;
  HardwareHost* e;
  SoftSwitchConfig ss = InitialSoftSwitches();
  std::shared_ptr<AppleSpeaker> speaker;
  MemoryFlag memmode = MF_WRITERAM | MF_SLOTCXROM | MF_BANK2;
  VideoFlag vidmode = VF_TEXT;

 private:
  // The blocks the page map is made of, looked up by label once per build.
  struct PagingBlocks {
    BlockPtr mainAll, auxAll, mainLC, auxLC, mainBank2, auxBank2, applesoft, monitor, intcxrom, iochip, zeropage,
        mockingboard;
    std::array<BlockPtr, 8> slotRom, slotExpRom;
  };
  // The layers the video switches choose between.
  struct VideoLayers {
    std::shared_ptr<types::LayerSpecMapped> text, txt2, logr, dlgr, hgr1, hgr2, dhr1, dhr2;
  };

  void SetReg(int off, uint64_t v);
  uint64_t GetReg(int off);
  void FindBlocks();
  void SetRead(int first, int last, const BlockPtr& block);
  void SetWrite(int first, int last, const BlockPtr& block);
  void SetReadWrite(int first, int last, const BlockPtr& block) {
    SetRead(first, last, block);
    SetWrite(first, last, block);
  }
  void SetC8Read(const BlockPtr& block);
  void FindLayers();
  void DumpMap(bool write);

  uint64_t AddressRead_C00x(int) { return ReadKeyData(); }
  void AddressWrite_C00x(int addr, uint64_t value);
  uint64_t AddressRead_C01x(int addr);
  void AddressWrite_C01x(int) { ClearKeyStrobe(); }
  uint64_t AddressRead_C06x(int addr);
  uint64_t AddressRead_C07x(int addr);
  void AddressWrite_C07x(int addr);
  uint64_t SlotIO(int offset, uint64_t value, IOType type);
  // The arrow keys' private codes as the machine's control codes.
  static uint64_t TranslateKey(uint64_t k);
  uint64_t ReadKeyData();
  uint64_t ClearKeyStrobeR();
  void ClearKeyStrobe();
  uint64_t ReadPagingState(int addr, uint64_t keys);
  uint64_t ReadVideoState(int addr, uint64_t keys);
  uint64_t VideoCheckVbl();

  // Named operations' follow-ups.
  enum Follow { V, M, VM, P };
  // Sets or clears one switch of ss, runs the follow-up, keeps the new record.
  void Switch(bool SoftSwitchConfig::*field, bool on, Follow follow);
  void FollowV(const SoftSwitchConfig& old, const SoftSwitchConfig& now);
  void FollowM(const SoftSwitchConfig& now);
  void SelectBanks(BSRState bsr2, BSRState bsr1, bool bank2, bool read);

  // The chip's own 256 words: no I/O access may touch the language-card
  // bank 2 words that share the slot-area offsets of the I/O page.
  std::array<memory::WordCell, 256> words_{};
  memory::MappedRegion region_;
  memory::MemoryMap* mm_;
  int slot_;
  memory::MemoryManagementUnit* unit_;
  // The slot's processor is looked up at each use: RUN and a new owner replace it while the chip stays.
  MachineHelpers* helpers_;
  // The host's processor, made or taken over for it: for the chip's building and resets.
  mos6502::Core6502& Cpu();
  // The slot's processor's cycle count; 0 while it has none.
  int64_t Cycles();
  std::array<std::shared_ptr<SlotCard>, 8> cards_;
  PagingBlocks blocks_;
  bool blocksKnown_ = false;
  // The memory mode the page map was last built from.
  MemoryFlag paged_ = 0;
  bool pagedKnown_ = false;
  // Takes the writes that the machine ignores (read-only language card,
  // $C100-$CFFF), so they cannot reach the flat memory behind the pages.
  BlockPtr discard_;
  VideoLayers layers_;
  bool layersKnown_ = false;
};

// Makes the chip of a slot with its cards, speaker, listener and hooks.
// The I/O chip mapped into a slot's address space, kept alive for the caller through a rebuild of the slot's
// machine on another task; null when the slot has none.
std::shared_ptr<Apple2IOChip> FindIOChip(memory::MemoryMap& mm, int slot);

Result<std::shared_ptr<Apple2IOChip>> NewApple2IOChip(memory::MemoryMap* mm, int globalbase, int base,
                                                      HardwareHost* ent, const DeviceMisc* misc);

// Applies a soft-switch record to the access states of the slot's blocks.
void ReconfigureMemoryMap(HardwareHost& e, const SoftSwitchConfig& record);

// The vertical-blank counter of the named operations, one for all chips.
extern std::atomic<uint64_t> vb;

}  // namespace kestrodyn::hardware
