// The I/O chip's life: made for a slot with its cards and speaker, its hooks into the memory unit and the
// processor, its reset, and the look-up of a slot's chip.
#include "core/hardware/apple2_io_chip.h"

#include "base/panic.h"
#include "core/hardware/apple_speaker.h"
#include "core/hardware/card_factory.h"
#include "core/hardware/hardware_host.h"
#include "core/hardware/machine_helpers.h"
#include "core/hardware/slot_card.h"
#include "core/memory/memory_map.h"
#include "core/settings/settings.h"
#include "fmt/kfmt.h"
#include "log/klog.h"
#include "mos6502/core6502.h"

namespace kestrodyn::hardware {

std::array<std::array<std::atomic<int64_t>, 4>, 10> PDL_TARGET{};
std::atomic<double> PDLTIME{2886.0};
std::atomic<uint64_t> vb{0};

namespace {

// Used both to register the listener and to recognise its events in ProcessEvent, so the two
// places must keep sharing this one label.
constexpr const char* kListenerLabel = "0xCXXX read";
constexpr int kDefaultSpeakerBuffer = 384;

// Wraps the chip's own cells in a control block starting at the global address gstart. The view is
// built from the array's address, so the array has to live as long as the region that uses it.
memory::MemoryControlBlock OwnWords(memory::MemoryMap* mm, std::array<memory::WordCell, 256>& words, int64_t gstart) {
  memory::MemoryControlBlock data(mm, false);
  data.Add(memory::WordView(words.data(), words.size()), gstart);
  return data;
}

// Accepts every access and keeps nothing: reads give 0.
class DiscardDevice final : public memory::Mappable {
 public:
  DiscardDevice(int base, int size) : base_(base), size_(size) {}
  // The end is exclusive: base 0xC100 with size 0x3F00 claims 0xC100 to 0xFFFF and refuses
  // 0x10000.
  bool ClaimsAddress(int a) const override { return a >= base_ && a < base_ + size_; }
  int GetBase() const override { return base_; }
  std::string GetLabel() const override { return "discard"; }
  int GetSize() const override { return size_; }
  bool IsDirty() const override { return false; }
  bool IsEnabled() const override { return true; }
  bool IsMaskEnabled() const override { return false; }
  uint64_t Read(int) override { return 0; }
  uint64_t ReadData(int) override { return 0; }
  uint64_t RelativeRead(int) override { return 0; }
  void RelativeWrite(int, uint64_t) override {}
  void SetDirty(bool) override {}
  void SetEnabled(bool) override {}
  void SetMaskEnabled(bool) override {}
  void SubscribeReadHandler(int, memory::ReadSubscriptionHandler) override {}
  void SubscribeWriteHandler(int, memory::WriteSubscriptionHandler) override {}
  void Write(int, uint64_t) override {}
  void WriteData(int, uint64_t) override {}

 private:
  int base_, size_;
};

// Follows child hosts down to the one that has none; a null host comes back as null.
HardwareHost* Innermost(HardwareHost* ent) {
  while (ent != nullptr && ent->GetChildHost() != nullptr) ent = ent->GetChildHost();
  return ent;
}

}  // namespace

// Members are initialised in the order the class declares them, which this list relies on: e comes
// before slot_, slot_ before unit_, and words_ before region_. The region is built from the mm
// parameter because mm_ is not set yet at that point. The host must not be null, since e is
// dereferenced for the slot index.
Apple2IOChip::Apple2IOChip(memory::MemoryMap* mm, int globalbase, int base, HardwareHost* ent)
    : e(Innermost(ent)),
      region_(mm, globalbase, base, 256, "Apple2IOChip", OwnWords(mm, words_, int64_t{globalbase} + base), nullptr,
              nullptr, nullptr),
      mm_(mm),
      slot_(static_cast<int>(e->GetMemIndex())),
      unit_(&mm->BlockMapper(slot_)) {
  discard_ = memory::NewMemoryBlockDevice(mm, globalbase, 0xC100, 0x3F00, "discard",
                                          std::make_shared<DiscardDevice>(0xC100, 0x3F00));
  // A dropped write changes nothing, so there is nothing to report.
  discard_->SetReportsWrites(false);
  // Has to be set before the Cpu() call that follows, which goes through this pointer. That call's
  // result is dropped; it is made for its effect on the host's processor.
  helpers_ = &e->Helpers();
  (void)Cpu();
}

mos6502::Core6502& Apple2IOChip::Cpu() { return helpers_->GetCPU(*e); }

int64_t Apple2IOChip::Cycles() {
  const mos6502::Core6502* cpu = helpers_->SlotCPU(*mm_, slot_);
  return cpu != nullptr ? cpu->GlobalCycles : 0;
}

Apple2IOChip::~Apple2IOChip() = default;

void Apple2IOChip::SetReg(int off, uint64_t v) { mm_->WriteInterpreterMemory(slot_, off, v); }
uint64_t Apple2IOChip::GetReg(int off) { return mm_->ReadInterpreterMemory(slot_, off); }

void Apple2IOChip::SetRegC8ROMType(uint64_t t) {
  SetReg(reg::C8ROMType, t);
  SetExpRomState(t);
}

// Keeps the two C8 ROM flags exclusive: with MF_EXPC8ROM set, C8Internal sets MF_INTC8ROM and
// clears the other. An unknown type leaves both flags as they were, although SetRegC8ROMType has
// by then stored it in the register.
void Apple2IOChip::SetExpRomState(uint64_t t) {
  switch (t) {
    case C8None:
      memmode &= ~(MF_INTC8ROM | MF_EXPC8ROM);
      break;
    case C8Internal:
      memmode = (memmode | MF_INTC8ROM) & ~MF_EXPC8ROM;
      break;
    case C8Peripheral:
      memmode = (memmode | MF_EXPC8ROM) & ~MF_INTC8ROM;
      break;
    default:
      break;
  }
}

// Fills cards_ from the "slots" section; having no such section is no error and leaves the slots
// empty. The first bad entry ends the loop with its error, and cards placed before it stay.
Error Apple2IOChip::SetupCards(const DeviceMisc& misc) {
  auto section = misc.find("slots");
  if (section == misc.end()) return Error();
  for (const auto& [key, text] : section->second) {
    int n = -1;
    // Just one digit from 0 to 7 passes: "6" gives 6, while "8", "06" and an empty key leave n at
    // -1 and are refused.
    if (key.size() == 1 && key[0] >= '0' && key[0] <= '7') n = key[0] - '0';
    if (n < 0) return Error("Card slot " + key + " is not a number from 0 to 7");
    const size_t comma = text.find(',');
    // Without a comma, substr takes the whole text as the kind. With one, "diskiicard,x" gives the
    // kind "diskiicard", and "x" is loaded below as the card's ROM.
    const std::string kind = text.substr(0, comma);
    ActivityCallback acb;
    // The callback holds a plain pointer to the chip, so the card must not call it once the chip
    // is gone.
    if (kind == "diskiicard") acb = [this](bool on) { DriveActivity(on); };
    std::shared_ptr<SlotCard> card = CardFactory(kind, mm_, slot_, std::move(acb));
    if (!card) return Error("Failed to create card " + kind);
    if (comma != std::string::npos) {
      auto words = LoadData(text.substr(comma + 1), 0, 0);
      if (!words.Ok()) return words.Err();
      card->SetROM(*words);
    }
    // Each slot's ROM page is 256 bytes, so slot 6 loads at 0xC600. The words from the entry, if
    // it names some, are handed over before this call.
    card->LoadROM(*e, 0xC000 + 256 * n);
    card->Init(n);
    cards_[static_cast<size_t>(n)] = std::move(card);
    klog::Printf("Created card %s in slot %d", kind, n);
  }
  return Error();
}

// The high-quality speaker has no fallback: its error goes straight to the caller. The plain one
// gets a second try with the default buffer. The speaker field is set only on success.
Error Apple2IOChip::SetupSpeaker(HardwareHost* ent) {
  if (settings::UseHQAudio.load(std::memory_order_relaxed)) {
    auto s = NewAppleSpeakerHQ(&ent->SoundOutput(), 22050, 1023000, 32, 10);
    if (!s.Ok()) return s.Err();
    speaker = *s;
    return Error();
  }
  auto s = NewAppleSpeaker(&ent->SoundOutput(), 22050, 1023000, settings::BPSBufferSize.load(std::memory_order_relaxed));
  if (!s.Ok()) {
    // A buffer size the bit stream cannot hold is refused for the default.
    kfmt::RPrintf("%s; using %d\n", s.Err().Text(), kDefaultSpeakerBuffer);
    s = NewAppleSpeaker(&ent->SoundOutput(), 22050, 1023000, kDefaultSpeakerBuffer);
    if (!s.Ok()) return s.Err();
  }
  speaker = *s;
  return Error();
}

// Needs a chip already owned by a shared_ptr, or weak_from_this yields an empty pointer and the
// hooks do nothing; hence it is not called from the constructor. Calling it again replaces the
// earlier hooks.
void Apple2IOChip::InstallHooks() {
  // The processor outlives the chips of its slot's rebuilds.
  std::weak_ptr<Apple2IOChip> weak = weak_from_this();
  mos6502::Core6502& cpu = Cpu();
  cpu.DoneFunc = [weak](mos6502::Core6502& cpu) {
    if (auto chip = weak.lock()) chip->AfterTask(cpu);
  };
  cpu.InitFunc = [weak](mos6502::Core6502& cpu) {
    if (auto chip = weak.lock()) chip->BeforeTask(cpu);
  };
}

void Apple2IOChip::BeforeTask(mos6502::Core6502&) {}

void Apple2IOChip::AfterTask(mos6502::Core6502&) {
  kfmt::Printf("After task...\n");
  speaker->Flush();
}

// Mutes before speeding up and unmutes only after the speed is back, so sound is not switched on
// at warp 8. Switching off restores the user's choice: UserWarp 2.0 gives 2.0 in UserWarpMode,
// otherwise 1.0. Without a processor only the mute changes.
void Apple2IOChip::DriveActivity(bool on) {
  if (on) {
    settings::MuteCPU.store(true, std::memory_order_relaxed);
    if (mos6502::Core6502* cpu = helpers_->SlotCPU(*mm_, slot_)) cpu->Warp = 8.0;
    return;
  }
  if (mos6502::Core6502* cpu = helpers_->SlotCPU(*mm_, slot_)) cpu->Warp = cpu->UserWarpMode ? cpu->UserWarp : 1.0;
  settings::MuteCPU.store(false, std::memory_order_relaxed);
}

// Paging and hooks are redone on every call. The rest happens only when the slot's PBState is set,
// and skip then holds back just MemReset.
void Apple2IOChip::ResetMemory(bool skip) {
  ConfigurePaging(true);
  InstallHooks();
  if (!settings::PBState[slot_].load(std::memory_order_relaxed)) return;
  settings::MuteCPU.store(false, std::memory_order_relaxed);
  mos6502::Core6502& cpu = Cpu();
  cpu.Warp = 1.0;
  cpu.UserWarp = 1.0;
  cpu.UserWarpMode = false;
  cpu.CalcTiming();
  if (!skip) MemReset();
}

// Asks for the same switch record, memory mode and video mode that the fields start with, and
// zeroes the key register.
void Apple2IOChip::Reset() {
  ss = InitialSoftSwitches();
  ConfigurePaging(true);
  SetMemMode(MF_WRITERAM | MF_SLOTCXROM | MF_BANK2);
  SetVidModeForce(VF_TEXT);
  SetRegKeyVal(0);
}

// An event under another label leaves value alone and gets the opposite answer.
memory::ListenerAnswer Apple2IOChip::ProcessEvent(const std::string& name, int addr, uint64_t& value,
                                                  memory::MemoryAction) {
  if (name != kListenerLabel) return {true, true};
  value = AddressRead_Cxxx(addr);
  return {false, false};
}

// The cast also gives null when the labelled device is of another type.
std::shared_ptr<Apple2IOChip> FindIOChip(memory::MemoryMap& mm, int slot) {
  return std::dynamic_pointer_cast<Apple2IOChip>(mm.InterpreterDeviceByLabel(slot, "Apple2IOChip"));
}

// Cards and speaker are set up after construction because those steps can return an error, which a
// constructor cannot. The speaker must exist before it becomes the cycle counter and before the
// hooks go in, as AfterTask flushes it unchecked.
Result<std::shared_ptr<Apple2IOChip>> NewApple2IOChip(memory::MemoryMap* mm, int globalbase, int base,
                                                      HardwareHost* ent, const DeviceMisc* misc) {
  if (ent == nullptr) throw Panic("invalid mm -> e lookup");
  auto chip = std::make_shared<Apple2IOChip>(mm, globalbase, base, ent);
  if (misc != nullptr) {
    if (Error err = chip->SetupCards(*misc)) return err;
  }
  // The unit the memory map holds for the slot now: the one being built.
  memory::MemoryManagementUnit& unit = mm->BlockMapper(static_cast<int>(chip->e->GetMemIndex()));
  unit.RegisterListener(memory::MemoryListener{memory::MemoryAction::READ, 0xC100, 0xCFFF, kListenerLabel, chip});
  if (Error err = chip->SetupSpeaker(chip->e)) return err;
  std::weak_ptr<Apple2IOChip> weak = chip;
  // The weak pointer keeps the reset function from prolonging the chip's life; a reset after the
  // chip is gone does nothing.
  unit.SetResetFunc([weak](bool skip) {
    if (auto c = weak.lock()) c->ResetMemory(skip);
  });
  chip->e->SetCycleCounter(chip->speaker);
  chip->InstallHooks();
  return chip;
}

}  // namespace kestrodyn::hardware
