#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "base/console.h"
#include "core/memory/key_codes.h"
#include "core/settings/settings.h"
#include "fmt/kfmt.h"
#include "mos6502/core6502.h"
#include "mos6502/display_bus.h"
#include "mos6502/test_machine.h"
#include "support/step_clock.h"
#include "support/wait_until.h"

namespace kestrodyn::mos6502 {
namespace {

using ::kestrodyn::testing::StepClock;

class RecordingBus final : public DisplayBus {
 public:
  void Sync() override { ++syncs; }
  void StopClock() override { ++stops; }
  void StartDefault() override { ++starts; }
  int syncs = 0, stops = 0, starts = 0;
};

// Stops the processor once it has been given a number of cycles; the host
// spends 20 ns of the fake clock on each cycle.
class HaltAfter final : public Countable {
 public:
  HaltAfter(Core6502*& cpu, StepClock& clock, int64_t limit) : cpu_(cpu), clock_(clock), limit_(limit) {}
  void AdjustClock(int64_t) override {}
  void Decrement(int64_t) override {}
  std::string ImA() override { return "halt"; }
  void Increment(int64_t cycles) override {
    total_ += cycles;
    clock_.Sleep(std::chrono::nanoseconds(20 * cycles));
    clock_.slept -= 20 * cycles;
    if (total_ >= limit_) cpu_->Halted = true;
  }

 private:
  Core6502*& cpu_;
  StepClock& clock_;
  int64_t limit_;
  int64_t total_ = 0;
};

class RunLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDisplayBus(&bus);
    // A tick every 5 ms of the clock: pacing runs at once.
    clock.onSleep = [this] { ticks.store(clock.now / 5'000'000); };
    cpu->SetTickSource(&ticks);
    cpu->SetClock(&clock);
    // A NOP loop: $0300 NOP, NOP, JMP $0300.
    m.Poke(0x300, {0xEA, 0xEA, 0x4C, 0x00, 0x03});
    m.mm->IntSetLayerState(0, 0);
    m.mm->IntSetCPUBreak(0, false);
    m.waited = {};
  }
  void TearDown() override {
    SetDisplayBus(nullptr);
    settings::PBState[0].store(false);
    settings::SetUserCanChangeSpeed(true);
    m.SetCounters({m.tally});
    m.mm->KeyBufferEmpty(0);
  }

  TestMachine& m = SharedMachine();
  RecordingBus bus;
  StepClock clock{0};
  std::atomic<int64_t> ticks{0};
  std::unique_ptr<Core6502> cpu = NewCore65C02(&m, 0, 0, 0, 0x300, 0x20, 0x1FF);
};

TEST_F(RunLoopTest, Timing) {
  cpu->CalcTiming();
  EXPECT_EQ(cpu->chunktime, 5102);
  EXPECT_EQ(cpu->RealSpeed, 1020484);
  EXPECT_EQ(m.tally->clock, 1020484);
  cpu->SetWarp(2.5);
  EXPECT_TRUE(cpu->CheckWarp());
  EXPECT_EQ(cpu->chunktime, 12756);
  EXPECT_EQ(cpu->RealSpeed, 2551210);
  EXPECT_FALSE(cpu->CheckWarp());

  cpu->SetWarpUser(3.0);
  settings::SetUserCanChangeSpeed(false);
  EXPECT_FALSE(cpu->CheckWarp());
  EXPECT_EQ(cpu->PrevWarp, 2.5);
  settings::SetUserCanChangeSpeed(true);
  EXPECT_TRUE(cpu->CheckWarp());
  EXPECT_EQ(cpu->PrevWarp, 3.0);
}

TEST_F(RunLoopTest, VideoSyncOncePerFrame) {
  cpu->Halted = false;
  cpu->GlobalCycles = 17029;
  cpu->LastBlankState = true;
  cpu->FetchExecute();  // NOP: 17031
  cpu->FetchExecute();
  EXPECT_EQ(bus.syncs, 0) << "no synchronisation while the layer state cell is 0";

  m.mm->IntSetLayerState(0, 1);
  cpu->PC = 0x300;
  cpu->GlobalCycles = 17029;
  cpu->LastBlankState = true;
  for (int i = 0; i < 3; ++i) cpu->FetchExecute();
  EXPECT_EQ(bus.syncs, 1);
  while (cpu->GlobalCycles < 5 * 17030 + 100) cpu->FetchExecute();
  EXPECT_EQ(bus.syncs, 5);
  EXPECT_TRUE(cpu->IsVBlank() == (cpu->GlobalCycles % 17030 > 12480));
}

TEST_F(RunLoopTest, Stops) {
  auto nmos = NewCore6502(&m, 0, 0, 0, 0, 0, 0x1FF);
  m.Poke(0x2000, {0x4B});
  nmos->PC = 0x2000;
  nmos->Halted = false;
  EXPECT_EQ(nmos->FetchExecute(), FE_ILLEGALOPCODE);
  EXPECT_TRUE(nmos->Halted);
  EXPECT_EQ(nmos->PC, 0x2000);

  // A read breakpoint on an operand byte stops before anything executes.
  m.Poke(0x2000, {0x8D, 0x00, 0x21});
  m.Poke(0x2100, {7});
  nmos->ReadBreakpoint.Set(0x2002, true);
  nmos->PC = 0x2000;
  nmos->A = 1;
  EXPECT_EQ(nmos->FetchExecute(), FE_MEMORYPROTECT);
  EXPECT_EQ(nmos->PC, 0x2000);
  EXPECT_EQ(m.Peek(0x2100), 7u);
  nmos->ReadBreakpoint.Clear();

  nmos->StorBreakpoint.Set(0x2100, true);
  const int64_t before = m.tally->total;
  EXPECT_EQ(nmos->FetchExecute(), FE_MEMORYPROTECT);
  EXPECT_EQ(nmos->PC, 0x2000);
  EXPECT_EQ(m.Peek(0x2100), 7u);
  EXPECT_EQ(m.tally->total, before) << "a tripped instruction's cycles are not counted";
  nmos->StorBreakpoint.Clear();

  // A violation flagged during the instruction trips it too, and is cleared.
  m.mm->SlotMemoryViolation[0] = true;
  nmos->PC = 0x2000;
  EXPECT_EQ(nmos->FetchExecute(), FE_MEMORYPROTECT);
  EXPECT_EQ(nmos->PC, 0x2000);
  EXPECT_FALSE(m.mm->SlotMemoryViolation[0]);

  nmos->ExecBreakpoint.Set(0x2000, true);
  EXPECT_EQ(nmos->FetchExecute(), FE_BREAKPOINT);
  EXPECT_EQ(nmos->PC, 0x2000);
}

TEST_F(RunLoopTest, UserInterruptAndBreakRequest) {
  cpu->Halted = false;
  m.mm->KeyBufferAdd(0, memory::key::SpecialBreak);
  EXPECT_EQ(cpu->FetchExecute(), FE_USERINTERRUPT);
  m.mm->InputToggle(1);  // slot 0 loses its keyboard
  EXPECT_EQ(cpu->FetchExecute(), FE_OK);
  m.mm->InputToggle(-1);
  m.mm->KeyBufferEmpty(0);

  m.Poke(0xFFFE, {0x00, 0x03});
  cpu->PC = 0x1234;
  cpu->SP = 0x1FF;
  m.Poke(0x1234, {0xEA});
  m.mm->IntSetCPUBreak(0, true);
  cpu->CheckWarp();
  ticks.store(0);
  cpu->ResetSliced();
  cpu->ExecBreakpoint.Set(0x301, true);
  EXPECT_EQ(cpu->ExecuteSliced(), FE_BREAKPOINT);
  EXPECT_FALSE(m.mm->IntGetCPUBreak(0));
  EXPECT_EQ(m.Peek(0x1FF), 0x12u);
  EXPECT_EQ(m.Peek(0x1FE), 0x34u);
}

// The fast path looks at the slot's requests only when its deadline comes: a special break typed by another task
// moves the deadline, so a processor in a tight loop stops within the instruction it is in.
TEST_F(RunLoopTest, ASpecialBreakFromAnotherTaskStopsATightLoop) {
  m.quiet = true;
  m.tally->horizon = int64_t{1} << 40;
  m.Poke(0x300, {0xE6, 0x10, 0x4C, 0x00, 0x03});  // INC $10, JMP $0300
  m.Poke(0x10, {0});
  cpu->SetWarp(1e6);
  cpu->CheckWarp();
  cpu->ResetSliced();
  cpu->PC = 0x300;
  cpu->Halted = false;
  std::atomic<int> result{-1};
  std::thread run([&] {
    FEResponse r;
    do r = cpu->ExecuteSliced();
    while (r == FE_OK || r == FE_SLEEP);
    result = r;
  });
  // Well into its windows: the loop has gone round more than a slice's first instructions.
  EXPECT_TRUE(testing::WaitUntil([&] { return m.Peek(0x10) > 200; }));
  m.mm->KeyBufferAdd(0, memory::key::SpecialBreak);
  EXPECT_TRUE(testing::WaitUntil([&] { return result.load() != -1; }));
  run.join();
  EXPECT_EQ(result.load(), FE_USERINTERRUPT);
}

TEST_F(RunLoopTest, SlicedPacing) {
  cpu->CalcTiming();
  cpu->PrevWarp = cpu->Warp;
  cpu->Halted = false;
  ticks.store(0);
  cpu->ResetSliced();
  cpu->GlobalCycles = 20000;
  ticks.store(1);
  for (int64_t t = 1; t < 4; ++t) {
    ticks.store(t);
    const int64_t before = cpu->GlobalCycles;
    EXPECT_EQ(cpu->ExecuteSliced(), FE_SLEEP) << t;
    EXPECT_LE(cpu->GlobalCycles - before, 3) << "one instruction, then sleep";
  }
  ticks.store(4);
  EXPECT_EQ(cpu->ExecuteSliced(), FE_SLEEP);
  EXPECT_GE(cpu->GlobalCycles, 5103 * 4) << "runs until ahead again";
  EXPECT_LT(cpu->GlobalCycles, 5103 * 4 + 3);

  // A warp change opens a new window.
  cpu->SetWarp(2.0);
  ticks.store(10);
  EXPECT_EQ(cpu->ExecuteSliced(), FE_SLEEP);
  EXPECT_EQ(cpu->basecount, 10);
  EXPECT_EQ(cpu->startcycles, cpu->GlobalCycles);

  // An event is reported even when the slice is ahead of time.
  cpu->GlobalCycles = cpu->startcycles + 1000000;
  ticks.store(11);
  m.Poke(0x300, {0x00});
  cpu->PC = 0x300;
  EXPECT_EQ(cpu->ExecuteSliced(), FE_HALTED);
  m.Poke(0x300, {0xEA});
}

// A processor that never gets ahead of time (here a warp no host reaches) still hands back now and then, on the
// reference loop and the fast one alike.
TEST_F(RunLoopTest, ASliceThatNeverGetsAheadOfTimeStillHandsBack) {
  Core6502* raw = cpu.get();
  for (bool exact : {true, false}) {
    SCOPED_TRACE(exact ? "reference loop" : "fast loop");
    // Without a hand-back the run would only end here.
    m.SetCounters({std::make_shared<HaltAfter>(raw, clock, 8 * Core6502::kSliceCycles)});
    cpu->ExactOnly = exact;
    cpu->SetWarp(100000.0);
    cpu->CheckWarp();
    cpu->PC = 0x300;
    cpu->Halted = false;
    ticks.store(1);
    cpu->ResetSliced();
    for (int turn = 1; turn <= 3; ++turn) {
      const int64_t before = cpu->GlobalCycles;
      EXPECT_EQ(cpu->ExecuteSliced(), FE_OK) << turn;
      EXPECT_GE(cpu->GlobalCycles - before, Core6502::kSliceCycles);
      EXPECT_LT(cpu->GlobalCycles - before, Core6502::kSliceCycles + 4);
    }
  }
  cpu->ExactOnly = false;
}

TEST_F(RunLoopTest, BlockingRunInBasicMode) {
  // 497 NOPs and the final RTS: 1000 cycles.
  std::vector<uint64_t> code(497, 0xEA);
  code.push_back(0x60);
  m.Poke(0x4000, code);
  cpu->PC = 0x4000;
  cpu->InitialSP = 0x1F0;
  int inits = 0, dones = 0;
  cpu->InitFunc = [&](Core6502&) { ++inits; };
  cpu->DoneFunc = [&](Core6502&) { ++dones; };
  m.waited = {};
  kfmt::SILENT.store(false);
  ConsoleCapture capture;
  EXPECT_EQ(cpu->ExecTillHalted(), FE_HALTED);
  kfmt::SILENT.store(true);
  EXPECT_EQ(cpu->GlobalCycles, 1000);
  EXPECT_EQ(m.waited, std::chrono::milliseconds(1));
  EXPECT_EQ(cpu->SP, 0x1F0);
  EXPECT_EQ(cpu->P & 0x34, 0x34);
  EXPECT_EQ(inits, 1);
  EXPECT_EQ(dones, 1);
  EXPECT_EQ(bus.stops + bus.starts, 0) << "a basic-mode run leaves the bus clock alone";
  EXPECT_EQ(capture.Output(),
            "Basic mode = true\n"
            "<***> START CPU execution at 0x4000\n"
            "Setting up basic mode wait of 1ms\n"
            "ETH - end\n");
}

TEST_F(RunLoopTest, BlockingRunPacedOnPureBootSlot) {
  settings::PBState[0].store(true);
  Core6502* raw = cpu.get();
  m.SetCounters({std::make_shared<HaltAfter>(raw, clock, 1020484)});
  cpu->PC = 0x300;
  kfmt::SILENT.store(false);
  ConsoleCapture capture;
  EXPECT_EQ(cpu->ExecTillHalted(), FE_HALTED);
  kfmt::SILENT.store(true);
  EXPECT_FALSE(cpu->BasicMode);
  EXPECT_EQ(bus.stops, 1);
  EXPECT_EQ(bus.starts, 1);
  // One emulated second takes about one second of ticks.
  EXPECT_NEAR(static_cast<double>(clock.now) / 1e9, 1.0, 0.01);
  EXPECT_GT(clock.Slept(), std::chrono::milliseconds(900));
  EXPECT_EQ(m.waited, std::chrono::nanoseconds(0));
  EXPECT_NE(capture.Output().find("no done handler"), std::string::npos);
}

TEST_F(RunLoopTest, BoundedRun) {
  cpu->Halted = false;
  const int64_t before = m.tally->total;
  EXPECT_EQ(cpu->ExecNCycles(0), FE_OK);
  EXPECT_EQ(m.tally->total, before);
  m.paused = true;
  EXPECT_EQ(cpu->ExecNCycles(100), FE_OK);
  EXPECT_EQ(m.tally->total, before);
  m.paused = false;
  EXPECT_EQ(cpu->ExecNCycles(102048), FE_OK);
  EXPECT_GE(m.tally->total - before, 102048);
  // 102,048 cycles of 979 ns are 99.9 ms: 95 sleeps of 1 ms, each paying 1.05 ms.
  EXPECT_EQ(clock.Slept(), std::chrono::milliseconds(95));
}

}  // namespace
}  // namespace kestrodyn::mos6502
