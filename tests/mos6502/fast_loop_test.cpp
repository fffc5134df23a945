// The slice's fast path against its reference loop: the same program, paced
// on a deterministic fake tick, with display sync on, keys and requests
// between slices, and a listener device that records what it sees and
// interferes now and then. Every event must come out the same.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "core/memory/memory_map.h"
#include "core/settings/settings.h"
#include "mos6502/core6502.h"
#include "mos6502/display_bus.h"
#include "mos6502/test_machine.h"

namespace kestrodyn::mos6502 {
namespace {

constexpr uint64_t kSpecialBreak = 0xE073;

// A loop over plain RAM with a subroutine, the stack, decimal mode and
// three accesses of the listener's page $50 per round; the break vector
// points at a handler that touches the page too and returns.
const std::vector<uint64_t> kProgram = {
    0xA2, 0x00,              // $0800 LDX #$00
    0xBD, 0x00, 0x50,        // $0802 loop: LDA $5000,X
    0x18,                    // $0805 CLC
    0x69, 0x07,              // $0806 ADC #$07
    0x9D, 0x00, 0x50,        // $0808 STA $5000,X
    0x95, 0x10,              // $080B STA $10,X
    0xE8,                    // $080D INX
    0x20, 0x30, 0x08,        // $080E JSR $0830
    0xA0, 0x20,              // $0811 LDY #$20
    0xA5, 0x10,              // $0813 inner: LDA $10
    0x65, 0x11,              // $0815 ADC $11
    0x85, 0x12,              // $0817 STA $12
    0x88,                    // $0819 DEY
    0xD0, 0xF7,              // $081A BNE inner
    0xF8, 0x69, 0x15, 0xD8,  // $081C SED, ADC #$15, CLD
    0x48, 0x68,              // $0820 PHA, PLA
    0x4C, 0x02, 0x08,        // $0822 JMP loop
};
const std::vector<uint64_t> kSubroutine = {0xAD, 0x80, 0x50, 0x48, 0x68, 0x60};  // $0830
const std::vector<uint64_t> kHandler = {0x48, 0xAD, 0x40, 0x50, 0x68, 0x40};     // $0840

using Digest = std::vector<int64_t>;

// Hands its cycles over in buffers of 1000, and records each hand-over with
// the number of listener events seen by then.
class Buffered final : public Countable {
 public:
  Buffered(Digest& digest, const int64_t& events) : digest_(digest), events_(events) {}
  void AdjustClock(int64_t) override {}
  void Decrement(int64_t) override {}
  std::string ImA() override { return "buffered"; }
  void Increment(int64_t cycles) override {
    total += cycles;
    for (; total >= next_; next_ += 1000) digest_.insert(digest_.end(), {3, next_, events_});
  }
  int64_t Horizon() override { return next_ - total; }
  int64_t total = 0;

 private:
  Digest& digest_;
  const int64_t& events_;
  int64_t next_ = 1000;
};

class SyncBus final : public DisplayBus {
 public:
  void Sync() override { digest->insert(digest->end(), {2, (*cpu)->GlobalCycles}); }
  void StopClock() override {}
  void StartDefault() override {}
  Digest* digest = nullptr;
  Core6502** cpu = nullptr;
};

// Records every access of its page with the cycles the processor and its
// receivers have counted; types the special break, advances the tick, sets
// the processor-break request and changes the speed now and then.
class Probe final : public memory::MemoryEventProcessor {
 public:
  memory::ListenerAnswer ProcessEvent(const std::string&, int address, uint64_t& value,
                                      memory::MemoryAction action) override {
    ++events;
    digest->insert(digest->end(), {1, address, static_cast<int64_t>(value), static_cast<int64_t>(action),
                                   machine->tally->total, buffered->total, cpu->GlobalCycles, cpu->SampleCycles});
    if (events % 7 == 0) ticks->fetch_add(1);
    if (events % 61 == 0) machine->mm->KeyBufferAdd(machine->slot_, kSpecialBreak);
    if (events % 113 == 0) machine->mm->IntSetCPUBreak(machine->slot_, true);
    if (events % 89 == 0) cpu->Warp = cpu->Warp == warp ? warp * 2 : warp;
    if (events % 127 == 0) machine->mm->SlotMemoryViolation[machine->slot_].store(true);
    // After the access the instruction moves PC no more: the next opcode comes from above $FFFF.
    if (movesPC && events % 41 == 0) cpu->PC |= 0x10000;
    // The 6502 stops at it; the 65C02 steps over it, and PLA then pops what no PHA pushed.
    if (illegal && events == 400) machine->mm->WriteInterpreterMemory(machine->slot_, 0x820, 0xEB);
    return {};
  }

  int64_t events = 0;
  double warp = 1;
  bool movesPC = false;
  bool illegal = false;
  Digest* digest = nullptr;
  TestMachine* machine = nullptr;
  Buffered* buffered = nullptr;
  Core6502* cpu = nullptr;
  std::atomic<int64_t>* ticks = nullptr;
};

// What a case adds: an execution breakpoint after the inner loop, set again
// now and then; a call shim in place of the subroutine, which records what
// the receivers have counted; a ROM hook that serves no call; a shim that
// sends every third return above $FFFF, where the slot's word there is a BRK
// whose handler returns into the inner loop; the listener writing an opcode
// without a row over the PHA, once; the listener putting PC above $FFFF now
// and then.
enum Extra { kBreakpoint = 1, kShim = 2, kRomHook = 4, kShimOutOfRange = 8, kIllegal = 16, kDevicePC = 32 };

struct LoopCase {
  double warp;
  bool cmos;
  // The tally's horizon: 0 hands every instruction's cycles to all receivers.
  int64_t tallyHorizon;
  int extras = 0;
};

void PrintTo(const LoopCase& c, std::ostream* os) {
  *os << "warp " << c.warp << (c.cmos ? ", 65C02" : ", 6502") << ", tally horizon " << c.tallyHorizon << ", extras "
      << c.extras;
}

Digest RunCase(const LoopCase& c, bool exact) {
  Digest digest;
  TestMachine m;
  m.quiet = true;
  m.tally->horizon = c.tallyHorizon;
  auto probe = std::make_shared<Probe>();
  auto buffered = std::make_shared<Buffered>(digest, probe->events);
  m.SetCounters({m.tally, buffered});
  m.mm->BlockMapper(m.slot_).RegisterListener({memory::MemoryAction::ANY, 0x5000, 0x50FF, "probe", probe});
  m.Poke(0x800, kProgram);
  m.Poke(0x830, kSubroutine);
  m.Poke(0x840, kHandler);
  m.Poke(0xFFFE, {0x40, 0x08});
  m.mm->IntSetLayerState(m.slot_, 1);

  std::atomic<int64_t> ticks{0};
  auto cpu = c.cmos ? NewCore65C02(&m, 0, 0, 0, 0x800, 0x20, 0x1FF) : NewCore6502(&m, 0, 0, 0, 0x800, 0x20, 0x1FF);
  Core6502* raw = cpu.get();
  SyncBus bus;
  bus.digest = &digest;
  bus.cpu = &raw;
  SetDisplayBus(&bus);
  *probe = Probe{};
  probe->warp = c.warp;
  probe->movesPC = (c.extras & kDevicePC) != 0;
  probe->illegal = (c.extras & kIllegal) != 0;
  probe->digest = &digest;
  probe->machine = &m;
  probe->buffered = buffered.get();
  probe->cpu = raw;
  probe->ticks = &ticks;

  cpu->ExactOnly = exact;
  constexpr int64_t kBreakAt = 0x81C;
  if (c.extras & kBreakpoint) cpu->ExecBreakpoint.Set(kBreakAt, true);
  int shimCalls = 0;
  if (c.extras & (kShim | kShimOutOfRange))
    cpu->RegisterCallShim(0x830, [&](Core6502& core) {
      digest.insert(digest.end(), {5, m.tally->total, buffered->total, core.SampleCycles});
      core.A = (core.A + 3) & 0xFF;
      if ((c.extras & kShimOutOfRange) && ++shimCalls % 3 == 0) core.PC += 0x10000;
      return int64_t{9};
    });
  if (c.extras & kRomHook) cpu->ROM = [](int64_t, SlotInterpreter*, bool) { return false; };
  cpu->SetTickSource(&ticks);
  cpu->SetWarp(c.warp);
  cpu->CheckWarp();
  cpu->ResetSliced();
  cpu->Halted = false;
  for (int slice = 1; slice <= 60000 && cpu->GlobalCycles < 1500000; ++slice) {
    const FEResponse r = cpu->ExecuteSliced();
    digest.insert(digest.end(), {4, r, cpu->PC, cpu->A, cpu->X, cpu->Y, cpu->P, cpu->SP, cpu->GlobalCycles,
                                 cpu->SampleCycles, cpu->SyncCycleCounter, cpu->CycleInterval, m.tally->total,
                                 buffered->total});
    if (r == FE_SLEEP) ticks.fetch_add(1);
    if (r == FE_USERINTERRUPT) m.mm->KeyBufferEmpty(m.slot_);
    // The monitor's way on after a stop it has shown.
    if (r == FE_BREAKPOINT) cpu->ExecBreakpoint.Set(kBreakAt, false);
    if (r == FE_BREAKPOINT || r == FE_MEMORYPROTECT) cpu->Halted = false;
    if (r != FE_OK && r != FE_SLEEP && r != FE_USERINTERRUPT && r != FE_BREAKPOINT && r != FE_MEMORYPROTECT) break;
    if ((c.extras & kBreakpoint) && slice % 97 == 0) cpu->ExecBreakpoint.Set(kBreakAt, true);
    if (slice % 37 == 0) m.mm->KeyBufferAdd(m.slot_, kSpecialBreak);
    if (slice % 53 == 0) m.mm->KeyBufferAdd(m.slot_, 0xC1);
    if (slice % 71 == 0) m.mm->IntSetCPUBreak(m.slot_, true);
  }
  SetDisplayBus(nullptr);
  return digest;
}

class FastLoopTest : public ::testing::TestWithParam<LoopCase> {
 protected:
  void SetUp() override { settings::PBState[0].store(true); }
  void TearDown() override { settings::PBState[0].store(false); }
};

TEST_P(FastLoopTest, SameEventsAsTheReferenceLoop) {
  const Digest reference = RunCase(GetParam(), true);
  const Digest fast = RunCase(GetParam(), false);
  size_t first = 0;
  while (first < reference.size() && first < fast.size() && reference[first] == fast[first]) ++first;
  EXPECT_EQ(reference.size(), fast.size());
  EXPECT_EQ(first, reference.size()) << "the digests part at word " << first;
  // The run went through every kind of event.
  for (int64_t kind : {1, 2, 3}) EXPECT_NE(std::find(reference.begin(), reference.end(), kind), reference.end());
  auto stopped = [&](FEResponse r) {
    for (size_t i = 0; i + 1 < reference.size(); i++)
      if (reference[i] == 4 && reference[i + 1] == r) return true;
    return false;
  };
  EXPECT_TRUE(stopped(FE_USERINTERRUPT));
  EXPECT_TRUE(stopped(FE_MEMORYPROTECT));
  if ((GetParam().extras & kIllegal) && !GetParam().cmos) {
    EXPECT_TRUE(stopped(FE_ILLEGALOPCODE));
  }
  if (GetParam().extras & kBreakpoint) {
    EXPECT_TRUE(stopped(FE_BREAKPOINT));
  }
}

INSTANTIATE_TEST_SUITE_P(Warps, FastLoopTest,
                         ::testing::Values(LoopCase{1.0, false, 1 << 30}, LoopCase{0.3, false, 1 << 30},
                                           LoopCase{3.7, true, 1 << 30}, LoopCase{100.0, false, 1 << 30},
                                           LoopCase{1.0, true, 0}, LoopCase{100.0, true, 0},
                                           LoopCase{1.0, false, 1 << 30, kBreakpoint},
                                           LoopCase{3.7, true, 1 << 30, kShim | kBreakpoint},
                                           LoopCase{0.3, true, 0, kRomHook},
                                           LoopCase{1.0, false, 1 << 30, kShimOutOfRange},
                                           LoopCase{3.7, true, 0, kShimOutOfRange | kIllegal},
                                           LoopCase{100.0, true, 1 << 30, kIllegal},
                                           LoopCase{1.0, false, 1 << 30, kIllegal},
                                           LoopCase{1.0, false, 1 << 30, kDevicePC},
                                           LoopCase{3.7, true, 0, kDevicePC | kShimOutOfRange}),
                         [](const auto& info) {
                           const LoopCase& c = info.param;
                           std::string name = "warp" + std::to_string(static_cast<int>(c.warp * 10));
                           return name + (c.cmos ? "_cmos" : "_nmos") + (c.tallyHorizon == 0 ? "_each" : "_batched") +
                                  (c.extras != 0 ? "_extras" + std::to_string(c.extras) : "");
                         });

}  // namespace
}  // namespace kestrodyn::mos6502
