// The run loops of a slot's processor: one step, slices, blocking and counted runs, the windows in which cycles
// reach their receivers late, and the pacing against the tick.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>

#include "base/str_printf.h"
#include "core/memory/change_ring.h"
#include "fmt/kfmt.h"
#include "mos6502/core6502.h"
#include "mos6502/display_bus.h"
#include "mos6502/machine_state.h"
#include "mos6502/opcode_grid.h"
#include "mos6502/tick_task.h"

namespace kestrodyn::mos6502 {

namespace {

constexpr int64_t kFrameCycles = Core6502::VerticalRetrace + Core6502::VBlankLength;
constexpr auto kPaceSleep = std::chrono::milliseconds(1);

// A number with at most nine decimals and no trailing zeros.
std::string Trimmed(double value) {
  std::string text = StrPrintf("%.9f", value);
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text;
}

// A duration in the short form of the log lines: "1ms", "1.5ms", "1m2.5s".
std::string ShortDuration(std::chrono::nanoseconds d) {
  const int64_t ns = d.count();
  if (ns == 0) return "0s";
  if (ns < 1000) return StrPrintf("%lldns", static_cast<long long>(ns));
  if (ns < 1000000) return Trimmed(static_cast<double>(ns) / 1e3) + "µs";
  if (ns < 1000000000) return Trimmed(static_cast<double>(ns) / 1e6) + "ms";
  constexpr int64_t kMinute = 60'000'000'000;
  constexpr int64_t kHour = 60 * kMinute;
  std::string text;
  if (ns >= kHour) text = StrPrintf("%lldh", static_cast<long long>(ns / kHour));
  if (ns >= kMinute) text += StrPrintf("%lldm", static_cast<long long>(ns % kHour / kMinute));
  return text + Trimmed(static_cast<double>(ns % kMinute) / 1e9) + "s";
}

// Closes the blocking run's trace file and writes the heat map on every way
// out of the run.
class RunEnd {
 public:
  explicit RunEnd(Core6502& cpu) : cpu_(cpu) {}
  RunEnd(const RunEnd&) = delete;
  RunEnd& operator=(const RunEnd&) = delete;
  ~RunEnd() {
    CloseSharedTrace();
    if (HEATMAP.load(std::memory_order_relaxed)) WriteHeatMap(cpu_.HeatMap);
  }

 private:
  Core6502& cpu_;
};

}  // namespace

// Re-reads the blank state when the cycle count has left the stretch over
// which it was known, so the per-instruction test is one comparison.
void Core6502::BlankEdge() {
  const int64_t pos = GlobalCycles % kFrameCycles;
  const bool inBlank = pos > VerticalRetrace;
  if (inBlank != LastBlankState) {
    LastBlankState = inBlank;
    if (!inBlank) TriggerVideo();
  }
  // The stretch of cycle counts with this same blank state.
  const int64_t frameStart = GlobalCycles - pos;
  blankFrom_ = inBlank ? frameStart + VerticalRetrace + 1 : frameStart;
  blankSpan_ = static_cast<uint64_t>(inBlank ? kFrameCycles - VerticalRetrace - 1 : VerticalRetrace + 1);
  if (GlobalCycles < 0) blankSpan_ = 0;  // a negative count wraps differently: test it every time
  blankState_ = LastBlankState;
}

FEResponse Core6502::Stopped(FEResponse why) {
  Halted = true;
  if (why != FE_BREAKPOINT) PC = MemoryTripAddress;
  return why;
}

bool Core6502::OperandTrips(const Op6502& row) {
  // The operand bytes' own addresses are tested before anything executes.
  if (row.Bytes == 2)
    FetchByteAddr(PC);
  else if (row.Bytes == 3)
    FetchWordAddr(PC);
  return MemoryTrip;
}

void Core6502::NoCycleCounters() { kfmt::Println("warning: no cycle count receivers"); }

// Fetches the opcode and runs its row, which gives the instruction's cycles;
// false when the step ends before that, with its result in stop.
[[gnu::always_inline]] inline bool Core6502::ExecuteRow(const std::atomic<memory::WordCell*>* pages, int64_t pc,
                                                        bool readBreaks, int64_t& cycles, FEResponse& stop) {
  const int64_t opcode = CodeByte(pages, pc);
  PC = (pc + 1) & 0xFFFF;
  const Op6502* row = Opref[opcode];
  if (row == nullptr) [[unlikely]] {
    stop = IgnoreILL ? FE_OK : Stopped(FE_ILLEGALOPCODE);
    return false;
  }
  if (readBreaks && OperandTrips(*row)) [[unlikely]] {
    stop = Stopped(FE_MEMORYPROTECT);
    return false;
  }
  cycles = row->Execute(*this, *row);
  return true;
}

// One instruction. Inlined into every run loop, so the per-instruction duties
// pay no call of their own.
[[gnu::always_inline]] inline FEResponse Core6502::Step(const machine::SlotView& v) {
  if (static_cast<uint64_t>(GlobalCycles - blankFrom_) >= blankSpan_ || LastBlankState != blankState_) [[unlikely]]
    BlankEdge();
  memory::MemoryMap& ram = v.mm;
  const int slot = v.slot;
  const int64_t pc = PC;
  MemoryTrip = false;
  MemoryTripAddress = pc;
  if (ExecBreakpoint.Any() && ExecBreakpoint.Contains(pc)) [[unlikely]] {
    MemoryTrip = true;
    return Stopped(FE_BREAKPOINT);
  }
  const bool readBreaks = ReadBreakpoint.Any();
  const std::atomic<memory::WordCell*>* pages = kNoDirectPages.data();
  if (!readBreaks && !HEATMAP.load(std::memory_order_relaxed)) [[likely]]
    pages = v.unit->load(std::memory_order_acquire)->DirectReadPages();
  fastRead_ = pages;
  int64_t cycles = 0;
  FEResponse stop = FE_OK;
  const bool ran = ExecuteRow(pages, pc, readBreaks, cycles, stop);
  fastRead_ = kNoDirectPages.data();
  if (!ran) [[unlikely]]
    return stop;
  if (ram.SlotMemoryViolation[slot].load(std::memory_order_relaxed)) [[unlikely]] {
    MemoryTrip = true;
    ram.SlotMemoryViolation[slot].store(false, std::memory_order_relaxed);
  }
  if (MemoryTrip) [[unlikely]]
    return Stopped(FE_MEMORYPROTECT);
  SampleCycles += cycles;
  const auto& counters = *counters_;
  if (counters.empty()) [[unlikely]]
    NoCycleCounters();
  for (const auto& counter : counters) counter->Increment(cycles);
  SyncCycleCounter += cycles;
  GlobalCycles += cycles;
  CycleInterval += cycles;
  if (Halted) return FE_HALTED;
  if (machine::HasSpecialBreak(v)) [[unlikely]]
    return FE_USERINTERRUPT;
  return FE_OK;
}

FEResponse Core6502::FetchExecute() { return Step(machine::SlotView(*RAM, MemIndex)); }

void Core6502::TriggerVideo() {
  if (settings::IsRemInt.load(std::memory_order_relaxed) || !machine::LayerStateOn(*RAM, MemIndex)) return;
  if (DisplayBus* bus = GetDisplayBus()) bus->Sync();
}

bool Core6502::CheckWarp() { return Warp != PrevWarp && WarpChanged(); }

bool Core6502::WarpChanged() {
  if (UserWarpMode && !settings::UserCanChangeSpeed()) return false;
  PrevWarp = Warp;
  CalcTiming();
  return true;
}

void Core6502::CalcTiming() {
  HandOverCycles();
  ExpireWindow();
  RealSpeed = ActualSpeed();
  chunktime = RealSpeed / msdiv;
  for (const auto& counter : *counters_) counter->AdjustClock(RealSpeed);
}

std::string Core6502::WriteTraceLine(std::FILE* f) {
  std::string line = DecodeTrace(PC).first;
  if (f != nullptr) std::fprintf(f, "%s\r\n", line.c_str());
  return line;
}

// Before each instruction of a run: the processor-break request and the
// slot's pending requests; ticks spent paused do not count for the window
// that opened at base.
inline void Core6502::ServeRequests(const machine::SlotView& v, int64_t& base) {
  machine::TakeAttention(*attention_);
  if (machine::GetCPUBreak(v)) [[unlikely]] {
    machine::ClearCPUBreak(v.mm, v.slot);
    Break();
  }
  const int64_t oc = Ticks();
  if (Int->WaitForWorld()) [[unlikely]]
    base += Ticks() - oc;
}

inline FEResponse Core6502::AfterSlicedStep() {
  if (AheadOfTime(GlobalCycles - startcycles, Ticks() - basecount)) return FE_SLEEP;
  if (CheckWarp()) {
    ResetSliced();
    return FE_SLEEP;
  }
  return FE_OK;
}

// The reference loop; after each of its instructions the fast path takes
// over for as long as its event window lasts. An interpreter that has work
// between instructions without attention keeps every slice on the
// reference loop. A processor that never gets ahead of time (a slow host,
// a high warp) still hands back after kSliceCycles, so its task can serve
// what was posted to it; the pacing window carries over to the next call.
FEResponse Core6502::ExecuteSliced() {
  const machine::SlotView v(*RAM, MemIndex);
  DemandTicks();
  const bool windows = !ExactOnly && Int != nullptr && Int->QuietWithoutAttention();
  sliceEnd_ = GlobalCycles > INT64_MAX - kSliceCycles ? INT64_MAX : GlobalCycles + kSliceCycles;
  // A recording or a share takes this task's writes in groups; each reference step hands them over, before
  // a pause or a request can look at them.
  memory::ChangeRing::Batch writes;
  while (!Halted) {
    writes.Flush();
    ServeRequests(v, basecount);
    if (TRACE.load(std::memory_order_relaxed)) [[unlikely]]
      kfmt::Println(WriteTraceLine(ff_));
    FEResponse result = Step(v);
    // An event is reported before any pacing, so a slice that sleeps never
    // swallows it.
    if (result != FE_OK) return result;
    result = AfterSlicedStep();
    if (result != FE_OK) return result;
    if (windows) {
      result = RunWindow(v);
      if (result != FE_OK) return result;
    }
    if (GlobalCycles >= sliceEnd_) [[unlikely]]
      return FE_OK;
  }
  return FE_OK;
}

int64_t Core6502::ReceiversHorizon() const {
  int64_t h = INT64_MAX;
  for (const auto& counter : *counters_) h = std::min(h, counter->Horizon());
  return h;
}

namespace {
// a + b, or INT64_MAX where that does not fit.
int64_t SaturatedSum(int64_t a, int64_t b) {
  int64_t r;
  return __builtin_add_overflow(a, b, &r) ? INT64_MAX : r;
}
}  // namespace

bool Core6502::SetDeadline(int64_t end) {
  // Ordered with a raise's two stores: either this sees the raise, or the raise's deadline comes after this one.
  deadline_->store(end);
  if (attention_->load() == 0) [[likely]]
    return true;
  LookAfterInstruction();
  return false;
}

// Whether the window can open after the reference loop's instruction, and
// where it ends. Everything tested here either cannot change within the
// window or raises attention when it does.
bool Core6502::OpenWindow() {
  if (attention_->load(std::memory_order_relaxed) != 0 || counters_->empty() || MemoryTrip ||
      Warp != PrevWarp || ReadBreakpoint.Any() || TRACE.load(std::memory_order_relaxed) ||
      HEATMAP.load(std::memory_order_relaxed) || LastBlankState != blankState_ ||
      static_cast<uint64_t>(GlobalCycles - blankFrom_) >= blankSpan_)
    return false;
  // The blank state holds up to the end of its stretch, the slice up to its hand-back.
  int64_t end = std::min(blankFrom_ + static_cast<int64_t>(blankSpan_), sliceEnd_);
  // Pacing cannot stop the slice below this count: the ticks only grow
  // until the next reference step, and with none yet the first counts.
  const int64_t perTick = chunktime + 1;
  if (perTick <= 0) return false;
  int64_t limit;
  if (__builtin_mul_overflow(perTick, std::max<int64_t>(Ticks() - basecount, 1), &limit)) limit = INT64_MAX;
  end = std::min(end, SaturatedSum(startcycles, limit));
  fixedEnd_ = end;
  const int64_t horizon = ReceiversHorizon();
  handEach_ = horizon <= 0;
  if (!handEach_) end = std::min(end, SaturatedSum(GlobalCycles, horizon));
  recheck_ = false;
  illegal_ = false;
  return GlobalCycles < end && SetDeadline(end);
}

void Core6502::DeliverHeld() {
  const int64_t cycles = GlobalCycles - handedAt_;
  if (cycles == 0) return;
  handedAt_ = GlobalCycles;
  SampleCycles += cycles;
  for (const auto& counter : *counters_) counter->Increment(cycles);
  SyncCycleCounter += cycles;
  CycleInterval += cycles;
}

// Before a device, a listener or native code sees the machine. What it does
// may change the receivers' horizons, the map or the processor itself, so the
// window looks again after the instruction.
void Core6502::HandOverNow() {
  DeliverHeld();
  LookAfterInstruction();
  recheck_ = true;
}

// Whether the window goes on after an instruction that a hand-over sent to its deadline.
bool Core6502::RecheckWindow() {
  if (Halted || !recheck_) return false;
  recheck_ = false;
  const int64_t end = handEach_ ? fixedEnd_ : std::min(fixedEnd_, SaturatedSum(handedAt_, ReceiversHorizon()));
  return GlobalCycles < end && SetDeadline(end);
}

void Core6502::CountExactly(int64_t cycles) {
  GlobalCycles -= cycles;
  HandOverCycles();
  SampleCycles += cycles;
  for (const auto& counter : *counters_) counter->Increment(cycles);
  SyncCycleCounter += cycles;
  GlobalCycles += cycles;
  CycleInterval += cycles;
  handedAt_ = GlobalCycles;
  ExpireWindow();
}

// A stop inside the window: the instruction's cycles are not counted.
FEResponse Core6502::LeaveWindow(FEResponse why) {
  EndFastReads();
  HandOverCycles();
  batched_ = false;
  return Stopped(why);
}

// Receivers that take every instruction's cycles are rare: their windows go through the rows.
template <bool kBreakpoints, bool kHandEach>
FEResponse Core6502::RunWindowOf(const machine::SlotView& v) {
  if constexpr (kHandEach) return RunWindowWith<kBreakpoints, kHandEach, 0>(v);
  switch (table_) {
    case kNmosTable: return RunWindowWith<kBreakpoints, kHandEach, kNmosTable>(v);
    case kCmosTable: return RunWindowWith<kBreakpoints, kHandEach, kCmosTable>(v);
    default: return RunWindowWith<kBreakpoints, kHandEach, 0>(v);
  }
}

FEResponse Core6502::RunWindow(const machine::SlotView& v) {
  if (!OpenWindow()) return FE_OK;
  if (ExecBreakpoint.Any()) return handEach_ ? RunWindowOf<true, true>(v) : RunWindowOf<true, false>(v);
  return handEach_ ? RunWindowOf<false, true>(v) : RunWindowOf<false, false>(v);
}

// One instruction of a known table by its opcode, its row's work inlined with the row's cycles as a constant.
#define KD_OPCODE(n)                                                                                          \
  case (n):                                                                                                  \
    if constexpr (T[(n)].empty) {                                                                            \
      illegal_ = true;                                                                                       \
      LookAfterInstruction();                                                                                \
      return 0;                                                                                              \
    } else {                                                                                                 \
      return grid::Run<T[(n)].routine, T[(n)].fetch, T[(n)].bit>(*this, grid::FixedCycles<T[(n)].cycles>{}); \
    }
#define KD_OPCODES4(n) KD_OPCODE(n) KD_OPCODE((n) + 1) KD_OPCODE((n) + 2) KD_OPCODE((n) + 3)
#define KD_OPCODES16(n) KD_OPCODES4(n) KD_OPCODES4((n) + 4) KD_OPCODES4((n) + 8) KD_OPCODES4((n) + 12)
#define KD_OPCODES64(n) KD_OPCODES16(n) KD_OPCODES16((n) + 16) KD_OPCODES16((n) + 32) KD_OPCODES16((n) + 48)

template <int kTable>
[[gnu::always_inline]] inline int64_t Core6502::Dispatch(uint8_t opcode) {
  constexpr const std::array<grid::Cell, 256>& T = kTable == kNmosTable ? grid::kNmos : grid::kCmosOverNmos;
  switch (opcode) {
    KD_OPCODES64(0)
    KD_OPCODES64(64)
    KD_OPCODES64(128)
    KD_OPCODES64(192)
  }
  __builtin_unreachable();
}

#undef KD_OPCODES64
#undef KD_OPCODES16
#undef KD_OPCODES4
#undef KD_OPCODE

// The checks of the reference step after an instruction, for one that reached the window's deadline: the
// instruction at pc took cycles (already counted in GlobalCycles).
Core6502::WindowNext Core6502::WindowEvent(int64_t pc, int64_t cycles, bool handEach, FEResponse& out) {
  MemoryTripAddress = pc;
  if (illegal_) [[unlikely]] {
    illegal_ = false;
    if (!IgnoreILL) {
      out = LeaveWindow(FE_ILLEGALOPCODE);
      return WindowNext::kReturn;
    }
    // A skipped byte ends the reference loop's step without the rest of it.
    EndFastReads();
    HandOverCycles();
    batched_ = false;
    out = AfterSlicedStep();
    return WindowNext::kReturn;
  }
  std::atomic<bool>& violation = RAM->SlotMemoryViolation[MemIndex];
  if (violation.load(std::memory_order_relaxed)) {
    MemoryTrip = true;
    violation.store(false, std::memory_order_relaxed);
  }
  if (MemoryTrip) {
    GlobalCycles -= cycles;
    out = LeaveWindow(FE_MEMORYPROTECT);
    return WindowNext::kReturn;
  }
  if (cycles <= 0)
    CountExactly(cycles);
  else if (handEach)
    DeliverHeld();
  // Only native code and devices can put PC outside 16 bits; the window's fetches need it within.
  if (static_cast<uint64_t>(PC) > 0xFFFF || !RecheckWindow()) return WindowNext::kLeave;
  return WindowNext::kGoOn;
}

// Flattened: every instruction's work and access path is inlined into the loop; what the loop calls is the cold
// paths alone.
template <bool kBreakpoints, bool kHandEach, int kTable>
[[gnu::flatten]] FEResponse Core6502::RunWindowWith(const machine::SlotView& v) {
  const std::atomic<int64_t>& deadline = *deadline_;
  // The unit's page table serves the whole window: installing another unit raises attention.
  const std::atomic<memory::WordCell*>* pages = v.unit->load(std::memory_order_acquire)->DirectReadPages();
  const Op6502* const* rows = dispatch_.data();
  const uint64_t* breakpoints = kBreakpoints ? ExecBreakpoint.Words() : nullptr;
  // Writes go straight into plain pages while nobody watches the slot's writes; watching raises attention.
  const std::atomic<memory::WordCell*>* writePages =
      v.mm.LogsWrites(memory::MemoryMap::MEMBASE(v.slot)) ? kNoDirectPages.data()
                                                           : v.unit->load(std::memory_order_acquire)->DirectWritePages();
  batched_ = true;
  handedAt_ = GlobalCycles;
  fastRead_ = pages;
  fastWrite_ = writePages;
  int64_t pc = PC;
  const bool ran = static_cast<uint64_t>(pc) <= 0xFFFF;
  while (ran) {
    if (kBreakpoints && AddressSet::WordsHold(breakpoints, pc)) [[unlikely]] {
      MemoryTripAddress = pc;
      MemoryTrip = true;
      return LeaveWindow(FE_BREAKPOINT);
    }
    const memory::WordCell* page = pages[pc >> 8].load(std::memory_order_relaxed);
    const uint8_t opcode = static_cast<uint8_t>(page != nullptr ? memory::Load(page[pc & 0xFF]) : CodeByteSlow(pc));
    PC = (pc + 1) & 0xFFFF;
    int64_t cycles;
    if constexpr (kTable == 0) {
      const Op6502* row = rows[opcode];
      cycles = row->Execute(*this, *row);
    } else {
      cycles = Dispatch<kTable>(opcode);
    }
    GlobalCycles += cycles;
    if (GlobalCycles >= deadline.load(std::memory_order_relaxed)) [[unlikely]] {
      FEResponse out = FE_OK;
      const WindowNext next = WindowEvent(pc, cycles, kHandEach, out);
      if (next == WindowNext::kReturn) return out;
      if (next == WindowNext::kLeave) break;
      fastRead_ = pages;
      fastWrite_ = writePages;
    } else if (kHandEach) {
      DeliverHeld();
      // A receiver may stop the processor.
      if (Halted) [[unlikely]] {
        MemoryTripAddress = pc;
        break;
      }
    }
    pc = PC;
  }
  EndFastReads();
  HandOverCycles();
  batched_ = false;
  if (!ran) return FE_OK;
  // The rest of the last instruction's reference step.
  if (Halted) return FE_HALTED;
  if (machine::HasSpecialBreak(v)) [[unlikely]]
    return FE_USERINTERRUPT;
  return AfterSlicedStep();
}

FEResponse Core6502::ExecTillHalted() {
  Warp = 1.0;
  CheckWarp();
  kfmt::Printf("Basic mode = %v\n", BasicMode);
  Init();
  RAM = &Int->GetMemoryMap();
  GlobalCycles = 0;
  const int slot = static_cast<int>(Int->GetMemIndex() % memory::kSlots);
  const bool pureBoot = machine::PBState(slot);
  if (!pureBoot) {
    SP = InitialSP;
    P |= 0x34;
  }
  if (pureBoot || settings::RealTimeBasicMode.load(std::memory_order_relaxed)) BasicMode = false;
  DisplayBus* bus = GetDisplayBus();
  if (!BasicMode && bus != nullptr) bus->StopClock();

  RunEnd end(*this);
  if (TRACE.load(std::memory_order_relaxed) || TRACEMEM.load(std::memory_order_relaxed)) {
    OpenSharedTrace(tracenum);
    ++tracenum;
  }
  if (PROFILE.load(std::memory_order_relaxed)) {
    OpenSharedProfile(profilenum);
    ++profilenum;
  }
  kfmt::Printf("<***> START CPU execution at 0x%.4x\n", PC);

  CycleInterval = CycleCount = SyncCycleCounter = GlobalCycles = 0;
  Halted = false;
  EmuStartTime = clock_->NowNanos();

  const TickDemand demand;
  int64_t base = Ticks();
  int64_t start = GlobalCycles;
  const machine::SlotView v(*RAM, MemIndex);
  FEResponse result = FE_OK;
  while (!Halted && result == FE_OK) {
    ServeRequests(v, base);
    if (TRACE.load(std::memory_order_relaxed)) [[unlikely]]
      WriteTraceLine(SharedTraceFile());
    result = Step(v);
    if (!BasicMode) {
      if (AheadOfTime(GlobalCycles - start, Ticks() - base)) clock_->Sleep(kPaceSleep);
      if (CheckWarp()) {
        base = Ticks();
        start = GlobalCycles;
      }
    }
  }
  SetWait(GlobalCycles - start);
  if (PROFILE.load(std::memory_order_relaxed)) CloseSharedProfile(profiledatacum, profiledatacount);
  kfmt::Println("ETH - end");
  Done();
  if (!BasicMode && bus != nullptr) bus->StartDefault();
  return result;
}

void Core6502::SetWait(int64_t cycles) {
  if (!BasicMode) return;
  const std::chrono::nanoseconds d(cycles * 1000);
  Int->WaitAdd(d);
  kfmt::Printf("Setting up basic mode wait of %v\n", ShortDuration(d));
}

FEResponse Core6502::ExecNCycles(int64_t n) {
  CheckWarp();
  const int64_t nsPerCycle = 1000000000 / ActualSpeed();
  if (Int->IsPaused()) return FE_OK;
  const int64_t end = GlobalCycles + n;
  constexpr std::chrono::nanoseconds kSlack(1050000);
  const machine::SlotView v(*RAM, MemIndex);
  while (!Halted && GlobalCycles < end) {
    const int64_t before = GlobalCycles;
    const FEResponse result = Step(v);
    WaitCounter += std::chrono::nanoseconds((GlobalCycles - before) * nsPerCycle);
    if (WaitCounter > kSlack) {
      clock_->Sleep(kPaceSleep);
      WaitCounter -= kSlack;
    }
    if (result != FE_OK) return result;
  }
  return FE_OK;
}

}  // namespace kestrodyn::mos6502
