/*
 * Builds a machine slot that tests can drive without the real ROMs, disk card, video or sound.
 * TestRoms and FakeDiskKind replace global hooks while they live, so a profile loaded in that time
 * picks up the test images and the recording card. TestHost then plays the slot's interpreter: it
 * loads the profile, forwards memory access to the shared memory map, creates the processor on
 * first use and records what the hardware reports. SlotTest ties these together in the order they
 * depend on each other, and tests derive from it.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "core/hardware/apple2_io_chip.h"
#include "core/hardware/build_hardware.h"
#include "core/hardware/card_factory.h"
#include "core/hardware/hardware_host.h"
#include "core/hardware/io_card.h"
#include "core/hardware/machine_helpers.h"
#include "core/hardware/machine_profile.h"
#include "core/hardware/soft_switch_config.h"
#include "core/hardware/speaker_output.h"
#include "core/memory/memory_map.h"
#include "core/types/hgr_controllable.h"
#include "core/types/layer_record_mapped.h"
#include "core/types/memory_publisher.h"
#include "core/types/text_buffer.h"
#include "mos6502/core6502.h"
#include "mos6502/slot_interpreter.h"
#include "support/assert_ok.h"

namespace kestrodyn::hardware::testing {

// These names must match the paths in the machine profiles exactly. TestRoms compares whole
// strings, so a renamed image would fall through to the built-in assets instead of the test bytes.
constexpr const char* kMachineRom = "data/apple2e_enhanced_aw.rom";
constexpr const char* kDiskRom = "data/diskii_aw.rom";

// The bytes of the tests' own machine ROM image: distinct per address, so a
// read tells which image offset answered.
inline uint8_t TestRomByte(int addr) { return static_cast<uint8_t>((addr * 7 + (addr >> 8) + 3) & 0xFF); }
// XOR with a constant keeps all 256 bytes different: offset 0 gives 0xD0 and offset 0xFF gives
// 0x2F.
inline uint8_t TestDiskRomByte(int i) { return static_cast<uint8_t>(0xD0 ^ i); }

// Serves the tests' ROM images in place of the built-in ones.
class TestRoms {
 public:
  // Image offset 0 stands for address $C000, so offset 0x3800 holds the byte for $F800. The reader
  // hands out spans into the two vectors and captures this, so the vectors must not be resized
  // later and the object must stay where it was built until the destructor puts the old reader
  // back.
  TestRoms() {
    machine_.resize(0x4000);
    for (int o = 0; o < 0x4000; o++) machine_[o] = TestRomByte(0xC000 + o);
    disk_.resize(256);
    for (int i = 0; i < 256; i++) disk_[i] = TestDiskRomByte(i);
    old_ = SetAssetReader([this](std::string_view name) -> Result<std::span<const uint8_t>> {
      if (name == kMachineRom && !useReal_) return std::span<const uint8_t>(machine_);
      // The disk image falls back to the test bytes even in real mode when the build has no disk
      // ROM. The machine ROM has no such fallback, which is why HaveRealRom asks about that one.
      if (name == kDiskRom && !(useReal_ && assets::Find(kDiskRom))) return std::span<const uint8_t>(disk_);
      return assets::Get(name);
    });
  }
  ~TestRoms() { SetAssetReader(old_); }
  // The built-in machine ROM, when the build has one (and the built-in disk
  // ROM when there is one too).
  static bool HaveRealRom() { return assets::Find(kMachineRom).has_value(); }
  void UseReal(bool on) { useReal_ = on; }

 private:
  std::vector<uint8_t> machine_, disk_;
  bool useReal_ = false;
  AssetReader old_;
};

// A stand-in for the Disk II card: its register r reads 0x40 + r and
// remembers the accesses.
class FakeDiskCard final : public IOCard {
 public:
  FakeDiskCard(ActivityCallback acb) : IOCard("IOCardDiskII"), acb(std::move(acb)) {}
  void HandleIO(int reg, uint64_t& value, IOType type) override {
    // The access is recorded before a read overwrites value, so the log shows what the caller
    // passed in. A read of register 12 then answers 0x4C.
    accesses.push_back({reg, value, type});
    if (type == IOTypeRead) value = 0x40 + static_cast<uint64_t>(reg);
  }
  struct Access {
    int reg;
    uint64_t value;
    IOType type;
  };
  std::vector<Access> accesses;
  ActivityCallback acb;
};

// Registers the stand-in card under "diskiicard" for the life of the object.
class FakeDiskKind {
 public:
  FakeDiskKind() {
    // The constructor lambda shares the new card with the machine and with last. Each newly built
    // card replaces last, so after a second slot loads its profile, last refers to that slot's
    // card. The lambda captures this, hence the destructor must re-register the previous
    // constructor.
    old_ = RegisterCardKind("diskiicard", [this](memory::MemoryMap*, int, ActivityCallback acb) {
      auto card = std::make_shared<FakeDiskCard>(std::move(acb));
      last = card;
      return card;
    });
  }
  ~FakeDiskKind() { RegisterCardKind("diskiicard", old_); }
  std::shared_ptr<FakeDiskCard> last;

 private:
  CardConstructor old_;
};

// Draws nothing. It only keeps which helper made it and the memory block it was given, so a test
// can check the kind of surface chosen for a layer.
class FakeSurface final : public types::HGRControllable {
 public:
  FakeSurface(std::string kind, memory::MemoryControlBlock block) : kind(std::move(kind)), block(std::move(block)) {}
  void Clear(uint64_t) override {}
  int ColorAt(int, int) override { return 0; }
  std::vector<int> ColorsForScanLine(std::span<const uint64_t>) override { return {}; }
  void Fill(int) override {}
  uint64_t GetCollisionCount() override { return 0; }
  std::pair<int, int> GetLastXY() override { return {0, 0}; }
  void HgrSpritePlot(int, int, int) override {}
  int OffsetToScanline(int) override { return 0; }
  void Plot(int, int, int) override {}
  void SetCollisionCount(uint64_t) override {}
  void Shape(const types::ShapeEntry&, int, int, int, double, int, bool) override {}
  int XYToOffset(int, int) override { return 0; }
  std::string kind;
  memory::MemoryControlBlock block;
};

// Records what the speaker hands over.
class RecordingSink final : public SpeakerOutput {
 public:
  // The samples are copied, because a span only borrows the caller's buffer. The rate and flag
  // arguments are not kept.
  void PassWaveBuffer(std::span<const float> s, int) override { blocking.emplace_back(s.begin(), s.end()); }
  void PassWaveBufferNB(std::span<const float> s, int) override { raw.emplace_back(s.begin(), s.end()); }
  void PassWaveBufferCompressed(std::span<const uint64_t> w, int, bool) override {
    packets.emplace_back(w.begin(), w.end());
  }
  std::vector<std::vector<float>> blocking, raw;
  std::vector<std::vector<uint64_t>> packets;
};

// The machine helpers as the hardware calls them: each call is recorded.
class FakeHelpers final : public MachineHelpers {
 public:
  std::shared_ptr<types::HGRControllable> NewHGRScreen(memory::MemoryControlBlock b) override {
    return std::make_shared<FakeSurface>("HGR", std::move(b));
  }
  std::shared_ptr<types::HGRControllable> NewDHGRScreen(memory::MemoryControlBlock b) override {
    return std::make_shared<FakeSurface>("DHGR", std::move(b));
  }
  std::shared_ptr<types::HGRControllable> NewIndexedVideoBuffer(memory::MemoryControlBlock b, int w, int h) override {
    return std::make_shared<FakeSurface>("Indexed" + std::to_string(w) + "x" + std::to_string(h), std::move(b));
  }
  // Besides recording the new configuration, this stores it as one word through the host, so code
  // reading that address in the slot sees the current switches.
  void ReconfigureSoftSwitches(HardwareHost& host, const SoftSwitchConfig&, const SoftSwitchConfig& now,
                               bool) override {
    reconfigured.push_back(now);
    host.SetMemory(0xFCFF, now.AsUint());
  }
  void UseAltChars(HardwareHost&, bool on) override { calls.push_back(on ? "UseAltChars(true)" : "UseAltChars(false)"); }
  void MODE40(HardwareHost&) override { calls.push_back("MODE40"); }
  void MODE40Preserve(HardwareHost&) override { calls.push_back("MODE40Preserve"); }
  void MODE80(HardwareHost&) override { calls.push_back("MODE80"); }
  void MODE80Preserve(HardwareHost&) override { calls.push_back("MODE80Preserve"); }
  mos6502::Core6502& GetCPU(HardwareHost&) override { return cpu(); }
  mos6502::Core6502* SlotCPU(const memory::MemoryMap&, int) override { return &cpu(); }
  types::TextBuffer* TEXT(HardwareHost&) override { return text; }
  int GetHGRCollisionCount(HardwareHost&) override { return collisions; }
  void SetHGRCollisionCount(HardwareHost&, int n) override { collisions = n; }

  // Must be set before GetCPU or SlotCPU is called, since an empty std::function throws. TestHost
  // sets it in its constructor.
  std::function<mos6502::Core6502&()> cpu;
  std::vector<SoftSwitchConfig> reconfigured;
  std::vector<std::string> calls;
  types::TextBuffer* text = nullptr;
  int collisions = 0;
};

// The processor's side of the slot's interpreter: its cycle counters.
class CpuSide final : public mos6502::SlotInterpreter {
 public:
  CpuSide(memory::MemoryMap* mm, int slot) : mm_(mm), slot_(slot) {}
  int64_t GetMemIndex() override { return slot_; }
  memory::MemoryMap& GetMemoryMap() override { return *mm_; }
  // Returned by reference, so a counter that TestHost adds later is visible to the processor
  // without any further call.
  const std::vector<std::shared_ptr<interfaces::Countable>>& GetCycleCounter() override { return counters; }
  bool WaitForWorld() override { return false; }
  bool IsPaused() override { return false; }
  void WaitAdd(std::chrono::nanoseconds) override {}
  std::vector<std::shared_ptr<interfaces::Countable>> counters;

 private:
  memory::MemoryMap* mm_;
  int slot_;
};

// A slot's interpreter for the hardware, recording what the hardware
// reports and hands over.
class TestHost final : public HardwareHost, public types::MemoryPublisher {
 public:
  TestHost(memory::MemoryMap* mm, int slot) : mm_(mm), slot_(slot), cpuSide_(mm, slot) {
    // The processor is fetched through a lambda, so building the host does not yet create it. The
    // lambda captures this, which ties the helpers to this one host object.
    helpers.cpu = [this]() -> mos6502::Core6502& { return GetCPU(); };
  }

  memory::MemoryMap& GetMemoryMap() override { return *mm_; }
  int64_t GetMemIndex() override { return slot_; }
  uint64_t GetMemory(int64_t address) override {
    // The remainder strips whole multiples of 0x100000 and leaves an offset in this host's slot:
    // 0x100400 becomes 0x400.
    return mm_->ReadInterpreterMemory(slot_, static_cast<int>(address % 0x100000));
  }
  void SetMemory(int64_t address, uint64_t value) override {
    mm_->WriteInterpreterMemory(slot_, static_cast<int>(address % 0x100000), value);
  }
  uint64_t GetMemory(int address) override { return GetMemory(int64_t{address}); }
  void SetMemory(int address, uint64_t value) override { SetMemory(int64_t{address}, value); }
  types::MemoryPublisher* Publisher() override { return this; }
  HardwareHost* GetChildHost() override { return child; }
  std::string GetSpec() override { return spec; }
  void SetSpec(const std::string& name) override { spec = name; }
  // At most one counter per ImA name is kept. A second one with the same name takes the place of
  // the first, so loading again does not count cycles twice; a new name is appended.
  void SetCycleCounter(std::shared_ptr<interfaces::Countable> counter) override {
    for (auto& c : cpuSide_.counters)
      if (c->ImA() == counter->ImA()) {
        c = std::move(counter);
        return;
      }
    cpuSide_.counters.push_back(std::move(counter));
  }
  void SetStatusText(const std::string& text) override { status = text; }
  void SetVideoStatusText(const std::string& text) override {
    videoStatus = text;
    videoReports++;
  }
  void SetMemMode(int64_t mode) override { memModes.push_back(static_cast<uint64_t>(mode)); }
  void SetVidMode(int64_t mode) override { vidModes.push_back(static_cast<uint64_t>(mode)); }
  std::string GetCurrentPage() override { return page; }
  void SetCurrentPage(const std::string& id) override { page = id; }
  LayerLookup GetHUDLayerByID(const std::string& id) override { return Find(layers.HUD, id); }
  LayerLookup GetGFXLayerByID(const std::string& id) override { return Find(layers.GFX, id); }
  std::string GetPrompt() override { return prompt; }
  void SetPrompt(const std::string& p) override { prompt = p; }
  SpeakerOutput& SoundOutput() override { return sound; }
  MachineHelpers& Helpers() override { return helpers; }

  // Created on the first call and kept, so later calls see the same registers and cycle count. It
  // holds a pointer to cpuSide_, which is declared before cpu_ and therefore outlives it.
  mos6502::Core6502& GetCPU() {
    if (!cpu_) cpu_ = mos6502::NewCore65C02(&cpuSide_, 0, 0, 0, 0, 0x20, 0x1FF);
    return *cpu_;
  }
  const std::vector<std::shared_ptr<interfaces::Countable>>& GetCycleCounter() { return cpuSide_.counters; }

  // Loads the profile as the interpreter does and keeps its layer lists.
  void Load(const std::string& profile) {
    // The layer lists are stored only after the loader returns, so a layer lookup made during
    // loading still searches the previous lists, which are empty the first time. The first HUD
    // layer supplies the text buffer for the helpers; if that entry is null, the helpers keep what
    // they had.
    auto lists = LoadSpecToInterpreter(*this, profile);
    ASSERT_OK(lists);
    layers = *lists;
    if (auto text = layers.HUD[0]) helpers.text = text->Control.get();
  }
  Apple2IOChip& Chip() {
    // Found by label on each call rather than cached, and an exception is thrown when the slot has
    // no such device.
    auto [device, found] = mm_->InterpreterMappableByLabel(slot_, "Apple2IOChip");
    if (!found) throw std::runtime_error("no I/O chip");
    return *dynamic_cast<Apple2IOChip*>(device);
  }
  memory::MemoryManagementUnit& Unit() { return mm_->BlockMapper(slot_); }
  // Goes through the paged machine path, so peeking at a soft switch has its side effects. Word
  // below reads the stored word without them.
  uint64_t Peek(int addr) { return mm_->ReadInterpreterMemory(slot_, addr); }
  void Poke(int addr, uint64_t v) { mm_->WriteInterpreterMemory(slot_, addr, v); }
  void Poke(int addr, const std::vector<uint64_t>& bytes) {
    for (uint64_t b : bytes) Poke(addr++, b);
  }
  // The flat slot word, beside the machine path.
  uint64_t Word(int64_t off) { return mm_->R(memory::MemoryMap::MEMBASE(slot_) + off); }
  // Bypasses paging, ROM and soft switches, so a test can plant a value behind a page that the
  // machine itself could not write.
  void SetWord(int64_t off, uint64_t v) { memory::Store(mm_->Data[memory::MemoryMap::MEMBASE(slot_) + off], v); }

  // Runs code at pc until BRK halts the processor.
  void Run(int pc, int maxSteps = 200000) {
    mos6502::Core6502& cpu = GetCPU();
    cpu.PC = pc;
    cpu.Halted = false;
    // The step limit turns an endless program into a failed assertion instead of a hung test. A
    // fatal assertion only leaves Run, so the calling test continues after it.
    for (int n = 0; n < maxSteps && !cpu.Halted; n++) cpu.FetchExecute();
    ASSERT_TRUE(cpu.Halted) << "program did not stop";
  }

  // Borrowed, not owned; null means there is no child host.
  HardwareHost* child = nullptr;
  std::string spec;
  std::string status, videoStatus;
  int videoReports = 0;
  std::vector<uint64_t> memModes, vidModes;
  std::string page;
  std::string prompt = "]";
  LayerLists layers;
  FakeHelpers helpers;
  RecordingSink sound;

 private:
  // Null entries are skipped, and the first layer with the given ID wins. The flag tells a miss
  // from a hit.
  static LayerLookup Find(const LayerList& list, const std::string& id) {
    for (const auto& l : list)
      if (l && l->GetID() == id) return {l, true};
    return {nullptr, false};
  }
  memory::MemoryMap* mm_;
  int slot_;
  CpuSide cpuSide_;
  std::unique_ptr<mos6502::Core6502> cpu_;
};

// A slot of a fresh memory map, built from the default profile with the
// tests' ROM images and card.
class SlotTest : public ::testing::Test {
 protected:
  // Loading happens in the constructor body, when all members exist. The profile asks for ROM
  // images and a disk card, so roms and disk must be declared before host is loaded, and host
  // needs the map. Destruction runs the other way round: the global hooks are restored only after
  // the host and map are gone.
  explicit SlotTest(int slot = 0) : mm(memory::NewMemoryMap()), host(mm.get(), slot) { host.Load("apple2.yaml"); }

  TestRoms roms;
  FakeDiskKind disk;
  std::unique_ptr<memory::MemoryMap> mm;
  TestHost host;
};

}  // namespace kestrodyn::hardware::testing
