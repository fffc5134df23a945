/*
 * Provides the host and fixture that the helper tests share. HelperTest builds a fresh memory map
 * with a SlotHost on slot 0, installs a fake clock and loads the machine profile, whose layers the
 * host then serves by id. SlotHost passes memory access to the map and character output to the
 * real helpers, while waits, sound and halts are merely recorded. Its state is public, so a test
 * sets a field, runs a helper and reads the fields back. The on... hooks let a test step in while
 * a helper or the processor is running.
 */
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/clock.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/hardware/apple2helpers/cpu.h"
#include "core/hardware/apple2helpers/machine_helpers_impl.h"
#include "core/hardware/build_hardware.h"
#include "core/hardware/hardware_host.h"
#include "core/interfaces/dialecter_stub.h"
#include "core/interfaces/interpretable_stub.h"
#include "core/memory/memory_map.h"
#include "core/types/layer_record_mapped.h"
#include "core/types/memory_publisher.h"
#include "hardware/test_host.h"
#include "mos6502/slot_interpreter.h"
#include "support/assert_ok.h"
#include "support/step_clock.h"

namespace kestrodyn::apple2helpers::testing {

using ::kestrodyn::testing::StepClock;

// A dialect that records the DOS commands it is given.
class RecordingDialect final : public interfaces::testing::DialecterStub {
 public:
  bool IsUpperOnly() override { return upperOnly; }
  Error ProcessDynamicCommand(interfaces::Interpretable&, const std::string& cmd) override {
    // The command is recorded before the hook runs, so it is kept whatever the hook does. The
    // result is read last, so a hook may still change it.
    commands.push_back(cmd);
    if (onCommand) onCommand();
    return result;
  }
  void HandleException(interfaces::Interpretable&, const Error& err) override { reported.push_back(err.Text()); }
  void InitVDU(interfaces::Interpretable&, bool) override { initVDUs++; }
  bool upperOnly = true;
  // Runs after a command is recorded, as a command may run anything.
  std::function<void()> onCommand;
  int initVDUs = 0;
  Error result;
  std::vector<std::string> commands, reported;
};

// A slot's interpreter as far as the helpers and the hardware use it: a
// slot of a fresh memory map built from the default profile with the real
// machine helpers.
class SlotHost final : public interfaces::testing::InterpretableStub,
                       public hardware::HardwareHost,
                       public mos6502::SlotInterpreter,
                       public types::MemoryPublisher {
 public:
  // The map is borrowed, not owned, and must outlive the host. Several hosts may share one map, as
  // the tests with child interpreters do.
  SlotHost(memory::MemoryMap* mm, int slot) : mm_(mm), slot_(slot) {}

  // Machine and memory.
  memory::MemoryMap& GetMemoryMap() override { return *mm_; }
  int64_t GetMemIndex() override { return slot_; }
  // The video-state word reads back what was written, over the ROM, as the
  // interpreter's own reads do.
  uint64_t GetMemory(int64_t a) override {
    // The test is on the full address, before it is reduced, so only $FCFF itself takes this path.
    if (a == 0xFCFF) return mm_->R(memory::MemoryMap::MEMBASE(slot_) + a);
    // Addresses wrap at 0x100000, so 0x100300 reads the same cell as 0x300.
    return mm_->ReadInterpreterMemory(slot_, static_cast<int>(a % 0x100000));
  }
  void SetMemory(int64_t a, uint64_t v) override {
    mm_->WriteInterpreterMemory(slot_, static_cast<int>(a % 0x100000), v);
  }
  // The int64_t conversion selects the other overload; with a plain int the method would call
  // itself without end.
  uint64_t GetMemory(int a) override { return GetMemory(int64_t{a}); }
  void SetMemory(int a, uint64_t v) override { SetMemory(int64_t{a}, v); }
  std::string GetSpec() override { return spec; }
  void SetSpec(const std::string& s) override { spec = s; }
  void SetCycleCounter(std::shared_ptr<interfaces::Countable> c) override {
    // Counters are kept one per ImA() value. A later one with the same value takes the earlier
    // one's place in the list, and a new one goes to the end.
    for (auto& have : counters)
      if (have->ImA() == c->ImA()) {
        have = std::move(c);
        return;
      }
    counters.push_back(std::move(c));
  }
  const std::vector<std::shared_ptr<interfaces::Countable>>& GetCycleCounter() override { return counters; }
  // Called before every instruction the processor runs.
  bool WaitForWorld() override {
    // A test can use the hook to act between two instructions, for example to change memory or
    // registers at a known point.
    if (onInstruction) onInstruction();
    return false;
  }
  bool IsPaused() override { return false; }
  // Waits are added up and never slept, so tests run at full speed and can check the total.
  void WaitAdd(std::chrono::nanoseconds d) override { waited += d; }
  void PassWaveBufferNB(const std::vector<float>& data, bool, int64_t rate) override {
    // Every buffer is kept, but only the rate of the latest one.
    played.push_back(data);
    playedRate = rate;
  }
  void SetStatusText(const std::string& t) override { status = t; }
  void SetVideoStatusText(const std::string&) override {}
  void SetMemMode(int64_t) override {}
  void SetVidMode(int64_t) override {}
  std::string GetCurrentPage() override { return page; }
  void SetCurrentPage(const std::string& p) override { page = p; }
  // Answers from the lists that Load filled; before that they are empty and the lookup reports
  // false.
  LayerLookup GetHUDLayerByID(const std::string& id) override { return Find(layers.HUD, id); }
  LayerLookup GetGFXLayerByID(const std::string& id) override { return Find(layers.GFX, id); }
  std::string GetPrompt() override { return prompt; }
  void SetPrompt(const std::string& p) override { prompt = p; }
  // No child host is offered to the hardware, even when a test has set child for the interpreter
  // side.
  HardwareHost* GetChildHost() override { return nullptr; }
  types::MemoryPublisher* Publisher() override { return this; }
  hardware::SpeakerOutput& SoundOutput() override { return sound; }
  // The qualified name is needed: a bare Helpers() would find this method and recurse. The same
  // goes for Backspace, PutStr and RealPut below.
  hardware::MachineHelpers& Helpers() override { return apple2helpers::Helpers(); }

  // What character output reads and changes.
  runestring::RuneString GetBuffer() override { return buffer; }
  void SetBuffer(const runestring::RuneString& b) override { buffer = b; }
  bool IsBreakable() override { return breakable; }
  void SetSpeed(int64_t s) override { speed = s; }
  bool IsDosCommand() override { return dosCommand; }
  void SetDosCommand(bool on) override { dosCommand = on; }
  std::string GetDosBuffer() override { return dosBuffer; }
  void SetDosBuffer(const std::string& t) override { dosBuffer = t; }
  bool IsNextByteColor() override { return nextByteColor; }
  void SetNextByteColor(bool on) override { nextByteColor = on; }
  std::string GetOutChannel() override { return outChannel; }
  void SetOutChannel(const std::string& c) override { outChannel = c; }
  bool IsIgnoreSpecial() override { return ignoreSpecial; }
  int64_t GetTabWidth() override { return 16; }
  char32_t GetLastChar() override { return lastChar; }
  void SetLastChar(char32_t c) override { lastChar = c; }
  interfaces::InterpretablePtr GetChild() override { return child; }
  std::shared_ptr<interfaces::Dialecter> GetDialect() override { return dialect; }
  bool HandleError() override { return trapsErrors; }
  void Post() override { posts++; }
  void Backspace() override { apple2helpers::Backspace(*this); }
  void PutStr(const std::string& s) override { apple2helpers::PutStr(*this, s); }
  void RealPut(char32_t c) override {
    // The hook sees the character before it is printed, so a key it queues is already waiting when
    // the helper carries on.
    if (onRealPut) onRealPut(c);
    apple2helpers::RealPut(*this, c);
  }
  // What the monitor uses.
  std::shared_ptr<interfaces::Producable> GetProducer() override { return nullptr; }
  // The code is only noted down; the processor isn't stopped here.
  void Halt6502(int64_t code) override { halts.push_back(code); }
  std::string GetStatusText() override { return status; }
  std::string GetVideoStatusText() override { return "VIDEO"; }
  void DoCatalog() override { catalogs++; }

  // Kept out of the constructor because it hands the finished host to the hardware loader. The
  // result must be checked before the lists are taken from it.
  void Load() {
    auto lists = hardware::LoadSpecToInterpreter(*this, "apple2.yaml");
    ASSERT_OK(lists);
    layers = *lists;
  }
  uint64_t Peek(int a) { return GetMemory(int64_t{a}); }
  void Poke(int a, const std::vector<uint64_t>& bytes) {
    // One byte goes into each memory word, at rising addresses: Poke(0x300, {0xA9, 0x01}) stores
    // $A9 at $300 and $01 at $301.
    for (uint64_t b : bytes) SetMemory(int64_t{a++}, b);
  }

  std::string spec, status, page = "HGR1", prompt = "]";
  hardware::LayerLists layers;
  hardware::testing::RecordingSink sound;
  std::vector<std::shared_ptr<interfaces::Countable>> counters;
  runestring::RuneString buffer;
  bool breakable = false, dosCommand = false, nextByteColor = false, ignoreSpecial = false, trapsErrors = false;
  int64_t speed = 0;
  std::string dosBuffer, outChannel;
  char32_t lastChar = 0;
  interfaces::InterpretablePtr child;
  // Each host gets its own dialect, so a test can tell whether a parent or a child received a
  // command.
  std::shared_ptr<RecordingDialect> dialect = std::make_shared<RecordingDialect>();
  int posts = 0, catalogs = 0;
  std::vector<int64_t> halts;
  std::chrono::nanoseconds waited{0};
  std::vector<std::vector<float>> played;
  int64_t playedRate = 0;
  std::function<void()> onInstruction;
  std::function<void(char32_t)> onRealPut;

 private:
  static LayerLookup Find(const hardware::LayerList& list, const std::string& id) {
    // Null entries are skipped before their id is read, and the first match wins.
    for (const auto& l : list)
      if (l && l->GetID() == id) return {l, true};
    return {nullptr, false};
  }
  memory::MemoryMap* mm_;
  int slot_;
};

// Slot 0 of a fresh memory map with the tests' ROM images and disk card, and
// the helpers' clock faked.
class HelperTest : public ::testing::Test {
 protected:
  // Members are built in the order they are declared, so the clock, ROM images and disk card exist
  // before the map, and the map before the host that points to it.
  HelperTest() : mm(memory::NewMemoryMap()), host(std::make_shared<SlotHost>(mm.get(), 0)) {
    SetClock(clock);
    host->Load();
  }
  ~HelperTest() override {
    // The selection is the process's, not the map's.
    if (TextSelect(0) != "TEXT") SelectHUD(*host, "TEXT");
    // The fake clock is a member of this fixture, so the system clock must be back in place before
    // it goes away.
    SetClock(SystemClock());
  }

  SlotHost& ent() { return *host; }
  types::TextBuffer& text() { return TEXT(*host); }

  StepClock clock{StepClock::kIn2023};
  hardware::testing::TestRoms roms;
  hardware::testing::FakeDiskKind disk;
  // Declared before host so that it is destroyed after it: the host holds a plain pointer to the
  // map.
  std::unique_ptr<memory::MemoryMap> mm;
  std::shared_ptr<SlotHost> host;
};

}  // namespace kestrodyn::apple2helpers::testing
