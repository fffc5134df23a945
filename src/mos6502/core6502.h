// Core6502: the processor of one slot, a 6502 or 65C02 running on the slot's 64 K through the memory map's
// machine path, with its registers, run loops, pacing, call shims and diagnostics.
//
//   // Bound to a slot through its interpreter (SlotInterpreter): the memory map, the slot's index and the cycle
//   // receivers come from it; what the slot's bank-switching unit maps is what the processor reads and writes.
//   auto cpu = NewCore65C02(&interp, 0, 0, 0, 0xFFEE, 0, 0x1F8);   // A, X, Y, PC, P, SP; NewCore6502: NMOS
//   cpu->PC = 0x300;
//   FEResponse r = cpu->ExecTillHalted();   // CALL: runs, paced at BaseSpeed * Warp, until it halts or stops:
//                                           // FE_HALTED, FE_BREAKPOINT, FE_ILLEGALOPCODE, FE_USERINTERRUPT, ...
//   // Or in slices beside the slot's other work, as the slot's executor runs a machine-language program:
//   cpu->Halted = false;
//   cpu->ResetSliced();
//   r = cpu->ExecuteSliced();               // each turn: FE_OK or FE_SLEEP to go on, else why it stopped
//
// A test paces it on its own clock and ticks (SetClock, SetTickSource). The machine helpers keep one processor a
// slot (apple2helpers::GetCPU, Exec6502Code, Exec6502CodeNB).
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/error.h"
#include "core/memory/memory_map.h"
#include "mos6502/address_set.h"
#include "mos6502/clock.h"
#include "mos6502/diagnostics.h"
#include "mos6502/op6502.h"
#include "mos6502/shared_field.h"
#include "mos6502/slot_interpreter.h"

namespace kestrodyn::mos6502 {

// Status bits of P.
constexpr int64_t F_N = 0x80;
constexpr int64_t F_V = 0x40;
constexpr int64_t F_R = 0x20;
constexpr int64_t F_B = 0x10;
constexpr int64_t F_D = 0x08;
constexpr int64_t F_I = 0x04;
constexpr int64_t F_Z = 0x02;
constexpr int64_t F_C = 0x01;

// N and Z of each byte.
inline constexpr std::array<uint8_t, 256> kNZ = [] {
  std::array<uint8_t, 256> t{};
  for (int v = 0; v < 256; v++) t[v] = static_cast<uint8_t>((v & F_N) | (v == 0 ? F_Z : 0));
  return t;
}();

class Core6502;
namespace machine {
struct SlotView;
}

// A call shim: does a routine's work natively and returns its cycles.
using Func6502 = std::function<int64_t(Core6502& cpu)>;
// The ROM call hook: true when the call to the address has been served.
using RomHook = std::function<bool(int64_t addr, SlotInterpreter* interp, bool flag)>;

// The processor of one slot: a 6502 or 65C02 running on the slot's 64 K
// through the machine path of the memory map.
class Core6502 {
 public:
  Core6502(SlotInterpreter* interp, int64_t a, int64_t x, int64_t y, int64_t pc, int64_t p,
           int64_t sp);
  Core6502(const Core6502&) = delete;
  Core6502& operator=(const Core6502&) = delete;
  ~Core6502();

  // Registers: A, X, Y 0-255; SP is the full stack address $100-$1FF.
  int64_t PC = 0;
  int64_t A = 0;
  int64_t X = 0;
  int64_t Y = 0;
  int64_t P = 0;
  int64_t SP = 0x1FF;
  int64_t InitialSP = 0x1FF;
  bool Halted = true;
  bool BasicMode = true;

  // Timing.
  int64_t EmuStartTime = 0;
  int64_t BaseSpeed = 1020484;
  int64_t RealSpeed = 0;
  // Set by other tasks too: a store raises the slot's attention.
  SharedField<double> Warp{1.0};
  SharedField<double> PrevWarp{0.0};
  SharedField<double> UserWarp{0.0};
  SharedField<bool> UserWarpMode{false};
  int64_t CycleCount = 0;
  int64_t CycleInterval = 0;
  int64_t GlobalCycles = 0;
  int64_t SampleCycles = 0;
  int64_t SyncCycleCounter = 0;
  int64_t chunktime = 0;
  int64_t basecount = 0;
  int64_t startcycles = 0;
  std::chrono::nanoseconds WaitCounter{0};
  int64_t LastCycleDeficit = 0;
  static constexpr int64_t VerticalRetrace = 12480;
  static constexpr int64_t VBlankLength = 4550;
  bool LastBlankState = false;
  float SAMPLEVALUE = -1.0f;

  // The slot.
  SlotInterpreter* Int = nullptr;
  memory::MemoryMap* RAM = nullptr;
  int MemIndex = 0;
  std::string Model;
  // Rows of the opcode tables, which every processor shares and nobody changes; null for an empty cell.
  std::array<const Op6502*, 256> Opref{};

  // Calls and stops.
  RomHook ROM;
  bool UseProDOS = false;
  bool IgnoreStackFallouts = false;
  bool IgnoreILL = false;
  std::unordered_map<int64_t, Func6502> shim;
  std::function<void(Core6502&)> InitFunc;
  std::function<void(Core6502&)> DoneFunc;

  // Breakpoints and trips.
  AddressSet ExecBreakpoint;
  AddressSet ReadBreakpoint;
  AddressSet StorBreakpoint;
  bool MemoryTrip = false;
  int64_t MemoryTripAddress = 0;
  // What an instruction sets to stop the run: the run's window looks at it after the instruction.
  void Halt() {
    Halted = true;
    LookAfterInstruction();
  }
  void Trip() {
    MemoryTrip = true;
    LookAfterInstruction();
  }

  // Diagnostics.
  int64_t tracenum = 0;
  int64_t profilenum = 0;
  std::map<std::string, uint64_t> HeatMap;
  std::map<std::string, int64_t> profiledatacum;
  std::map<std::string, int64_t> profiledatacount;
  std::chrono::system_clock::time_point InitTime;

  // Flags.
  // Flags follow data, so they are set without branches.
  void SetFlag(int64_t mask, bool on) { P = (P & ~mask) | (mask & 0xFF & -static_cast<int64_t>(on)); }
  int64_t Flag(int64_t mask) const { return (P & mask) != 0 ? 1 : 0; }
  int64_t NotFlag(int64_t mask) const { return (P & mask) == 0 ? 1 : 0; }
  bool Test(int64_t mask) const { return (P & mask) != 0; }
  bool TestFlag(int64_t mask) const { return (P & mask) != 0; }
  // A byte's N and Z come from a table; the branch folds away where the value is known to be a byte.
  void Set_nz(int64_t v) {
    if (static_cast<uint64_t>(v) <= 0xFF) [[likely]]
      P = (P & ~(F_N | F_Z)) | kNZ[static_cast<size_t>(v)];
    else
      P = (P & ~(F_N | F_Z)) | (v & F_N) | (v == 0 ? F_Z : 0);
  }
  static int64_t INT8(int64_t v) { return v & 0xFF; }
  static int64_t UINT8(int64_t v) { return v & 0xFF; }
  static bool Page_changing(int64_t addr, int64_t offset) { return (addr + offset) / 256 != addr / 256; }

  // Stack.
  void Push(uint64_t value) {
    StoreWord(SP, value);
    Dec_SP();
  }
  uint64_t Pop() {
    Inc_SP();
    return LoadWord(SP);
  }
  void Dec_SP() { SP = ((SP - 1) & 0xFF) | 0x100; }
  void Inc_SP() { SP = ((SP + 1) & 0xFF) | 0x100; }

  // Memory.
  int64_t FetchByteAddr(int64_t addr) { return ByteVia<&Core6502::FetchByteAddrSlow>(fastRead_, addr); }
  // PC moves once per fetch, after its bytes are read, so it stays in a
  // register across them.
  int64_t FetchBytePC() {
    const int64_t pc = PC;
    const int64_t b = OperandByte(fastRead_, pc);
    PC = (pc + 1) & 0xFFFF;
    return b;
  }
  int64_t FetchWordPC() {
    const int64_t pc = PC;
    const auto* pages = fastRead_;
    const int64_t lo = OperandByte(pages, pc);
    const int64_t hi = OperandByte(pages, (pc + 1) & 0xFFFF);
    PC = (pc + 2) & 0xFFFF;
    return lo + 256 * hi;
  }
  // The high byte of a word at $FFFF comes from $0000.
  int64_t FetchWordAddr(int64_t addr) {
    const int64_t lo = FetchByteAddr(addr);
    return lo + 256 * FetchByteAddr((addr + 1) & 0xFFFF);
  }
  // The NMOS indirect jump: the pointer's high byte wraps within its page.
  int64_t FetchWordAddrNMOS(int64_t addr) {
    const int64_t lo = FetchByteAddr(addr);
    return lo + 256 * FetchByteAddr((addr & 0xFF00) | ((addr + 1) & 0xFF));
  }
  // A pointer in page zero wraps within page zero.
  int64_t FetchWordZP(int64_t zp) {
    const int64_t lo = FetchByteAddr(zp & 0xFF);
    return lo + 256 * FetchByteAddr((zp + 1) & 0xFF);
  }
  // Sends the rest of the instruction's reads down the general path.
  void EndFastReads() { fastRead_ = fastWrite_ = kNoDirectPages.data(); }
  // The word at addr of the machine path. Anything but a plain page first
  // hands the cycles held back to the cycle receivers.
  uint64_t LoadWord(int64_t addr) {
    if (static_cast<uint64_t>(addr) <= 0xFFFF) [[likely]]
      if (const memory::WordCell* page = fastRead_[addr >> 8].load(std::memory_order_relaxed)) [[likely]]
        return memory::Load(page[addr & 0xFF]);
    return LoadWordSlow(addr);
  }
  void StoreWord(int64_t addr, uint64_t word) {
    if (static_cast<uint64_t>(addr) <= 0xFFFF) [[likely]]
      if (memory::WordCell* page = fastWrite_[addr >> 8].load(std::memory_order_relaxed)) [[likely]] {
        memory::WordCell& cell = page[addr & 0xFF];
        if (memory::Load(cell) != word) memory::Store(cell, word);
        return;
      }
    if (!RAM->WritePlain(MemIndex, static_cast<int>(addr), word)) [[unlikely]]
      StoreWordSlow(addr, word);
  }
  // Before native code runs (a call shim, the ROM hook). Native code may
  // rebuild the slot's machine, so the instruction's reads take the map's
  // path from here; the receivers get every cycle so far, and the run leaves
  // its event window, which native code may have changed.
  void BeforeNativeCall() {
    EndFastReads();
    HandOverCycles();
    ExpireWindow();
  }
  void StoreByteAddr(int64_t addr, int64_t value) {
    if (static_cast<uint64_t>(addr) > 0x1FFFF || StorBreakpoint.Any() || TRACEMEM.load(std::memory_order_relaxed))
        [[unlikely]] {
      StoreByteChecked(addr, value);
      return;
    }
    StoreByteAt(addr, value);
  }
  void Write(int64_t addr, int64_t value);
  void Inject(int64_t addr, const std::vector<uint64_t>& words);
  // Loads a ROM image of the built-in files into the slot's memory at addr.
  Error InjectROM(const std::string& asset, int64_t addr);

  // Accessors and hooks.
  const std::string& GetModel() const { return Model; }
  const Op6502* GetOpDesc(int opcode) const { return Opref[opcode & 0xFF]; }
  double GetWarp() const { return Warp; }
  void SetWarp(double w) { Warp = w; }
  void SetWarpUser(double w);
  std::pair<bool, double> HasUserWarp() const { return {UserWarpMode, UserWarp}; }
  int64_t ActualSpeed() const { return static_cast<int64_t>(static_cast<double>(BaseSpeed) * Warp); }
  void Init();
  void Done();
  void Click() {
    SAMPLEVALUE = -SAMPLEVALUE;
    CycleCount = 0;
  }
  void Wait(int64_t microseconds);
  bool IsCMOS() const { return cmos_; }

  // Opcode tables.
  void InitOpList();
  void InitOpListCMOS();

  // Running.
  FEResponse FetchExecute();
  // Runs until an event, a pacing sleep or kSliceCycles cycles.
  FEResponse ExecuteSliced();
  static constexpr int64_t kSliceCycles = int64_t{1} << 18;
  FEResponse ExecTillHalted();
  FEResponse ExecNCycles(int64_t n);
  bool CheckWarp();
  void CalcTiming();
  void ResetSliced() {
    basecount = Ticks();
    startcycles = GlobalCycles;
    ExpireWindow();
  }
  // Runs every slice through the reference loop, which tests each of its
  // conditions before and after every instruction (tests compare the two).
  bool ExactOnly = false;
  bool IsVBlank() const { return GlobalCycles % (VerticalRetrace + VBlankLength) > VerticalRetrace; }
  void TriggerVideo();
  void SetWait(int64_t cycles);

  // Interrupts, reset and calls.
  void Reset();
  void Nmi();
  void Break();
  void RegisterCallShim(int64_t addr, Func6502 f) { shim[addr] = std::move(f); }
  std::pair<bool, int64_t> IsCallShimmable(int64_t addr);

  // Trace and disassembly.
  std::pair<std::string, int> Decode(int64_t addr);
  std::pair<std::string, int> DecodeTrace(int64_t addr);
  std::pair<std::string, int> DecodeProfileCSV(int64_t addr, int ignored);
  std::string FlagString() const;
  std::string ToString() const;
  Error StartTrace(const std::string& path);
  void StopTrace();

  // Pacing sources: the process-wide tick counter and the real clock unless a
  // test gives its own.
  void SetTickSource(const std::atomic<int64_t>* ticks) { ticks_ = ticks; }
  void SetClock(Clock* clock) { clock_ = clock; }
  int64_t Ticks() const { return ticks_->load(std::memory_order_relaxed); }

 private:
  void RecordHeat(int64_t pc, uint64_t word);
  // The instruction text and bytes text of the instruction at addr.
  struct Disassembly {
    std::string bytes;
    std::string text;
    int length;
  };
  Disassembly Disassemble(int64_t addr);
  void ServeRequests(const machine::SlotView& v, int64_t& base);
  // Writes the trace line of PC to f when one is open; returns the line.
  std::string WriteTraceLine(std::FILE* f);
  // Whether more than chunktime cycles per tick have run over the ticks of
  // a pacing window: cycles / ticks > chunktime, without a division.
  bool AheadOfTime(int64_t cycles, int64_t ticks) const {
    return ticks > 0 && cycles >= (chunktime + 1) * ticks;
  }

  // The byte at addr through the page table when it holds the page, else
  // through the general path Slow.
  template <int64_t (Core6502::*Slow)(int64_t)>
  [[gnu::always_inline]] int64_t ByteVia(const std::atomic<memory::WordCell*>* pages, int64_t addr) {
    if (static_cast<uint64_t>(addr) <= 0xFFFF) [[likely]]
      if (const memory::WordCell* page = pages[addr >> 8].load(std::memory_order_relaxed)) [[likely]]
        return static_cast<int64_t>(memory::Load(page[addr & 0xFF]) & 0xFF);
    return (this->*Slow)(addr);
  }
  // An instruction byte: the general path also records its heat.
  int64_t CodeByte(const std::atomic<memory::WordCell*>* pages, int64_t addr) {
    return ByteVia<&Core6502::CodeByteSlow>(pages, addr);
  }
  // An operand byte at PC, which the opcode's fetch has put within 16 bits for the rest of the instruction.
  [[gnu::always_inline]] int64_t OperandByte(const std::atomic<memory::WordCell*>* pages, int64_t pc) {
    if (const memory::WordCell* page = pages[static_cast<uint8_t>(pc >> 8)].load(std::memory_order_relaxed))
        [[likely]]
      return static_cast<int64_t>(memory::Load(page[pc & 0xFF]) & 0xFF);
    return CodeByteSlow(pc);
  }
  int64_t FetchByteAddrSlow(int64_t addr);
  // The store of a byte that trips nothing; the text screen's words keep their attribute bits above the character.
  void StoreByteAt(int64_t addr, int64_t value) {
    uint64_t word = static_cast<uint64_t>(value);
    if (static_cast<uint64_t>(addr - 0x400) < 0x400) [[unlikely]]
      word = (LoadWord(addr) & 0xFFFFFF00) | (word & 0xFF);
    StoreWord(addr, word);
  }
  [[gnu::cold, gnu::noinline]] void StoreByteChecked(int64_t addr, int64_t value);
  int64_t CodeByteSlow(int64_t addr);
  uint64_t LoadWordSlow(int64_t addr);
  void StoreWordSlow(int64_t addr, uint64_t word);
  FEResponse Step(const machine::SlotView& v);
  bool ExecuteRow(const std::atomic<memory::WordCell*>* pages, int64_t pc, bool readBreaks, int64_t& cycles,
                  FEResponse& stop);
  // A slice's pacing and speed checks after each instruction.
  FEResponse AfterSlicedStep();

  // The fast path of a slice. It runs instructions while nothing that the
  // reference loop tests before or after one can come true: the event
  // window ends at the first cycle count where the blank state changes, the
  // pacing could stop the slice, or a cycle receiver must be handed its
  // cycles; the slot's attention word stands for everything that other
  // tasks or devices change. After each instruction one compare with the
  // deadline stands for all of it. Leaves to the reference loop after an
  // instruction; FE_OK when the slice goes on.
  FEResponse RunWindow(const machine::SlotView& v);
  // kTable: 0 dispatches through the rows, kNmosTable and kCmosTable on the opcode, with every instruction's work
  // inlined (a core whose table is exactly one of the two).
  static constexpr int kNmosTable = 1;
  static constexpr int kCmosTable = 2;
  template <bool kBreakpoints, bool kHandEach>
  FEResponse RunWindowOf(const machine::SlotView& v);
  template <bool kBreakpoints, bool kHandEach, int kTable>
  FEResponse RunWindowWith(const machine::SlotView& v);
  template <int kTable>
  int64_t Dispatch(uint8_t opcode);
  bool OpenWindow();
  static constexpr int64_t kExpired = INT64_MIN;
  void ExpireWindow() {
    fixedEnd_ = kExpired;
    LookAfterInstruction();
  }
  // The window's instruction loop compares the cycle count with one deadline: everything that must be looked at
  // between instructions (a stop, native code, an access off the plain pages, a raise of attention by any task)
  // moves it to the lowest count.
  void LookAfterInstruction() { deadline_->store(kExpired, std::memory_order_relaxed); }
  // Moves the deadline to end; false when attention was raised meanwhile (the deadline stays at the lowest count).
  bool SetDeadline(int64_t end);
  // The cycles held back since the last hand-over go to the receivers and
  // the cycle counters other than GlobalCycles.
  void HandOverCycles() {
    if (batched_) [[unlikely]]
      HandOverNow();
  }
  // The same, and the window is looked at again after the instruction.
  [[gnu::cold, gnu::noinline]] void HandOverNow();
  void DeliverHeld();
  [[gnu::cold, gnu::noinline]] bool RecheckWindow();
  // What the window does once an instruction has reached its deadline: go on, return out, or leave for the rest
  // of the instruction's reference step.
  enum class WindowNext { kGoOn, kReturn, kLeave };
  [[gnu::cold, gnu::noinline]] WindowNext WindowEvent(int64_t pc, int64_t cycles, bool handEach, FEResponse& out);
  // The smallest horizon of the receivers.
  int64_t ReceiversHorizon() const;
  // An instruction whose cycles are 0 or less is counted as the reference
  // loop counts it.
  [[gnu::cold, gnu::noinline]] void CountExactly(int64_t cycles);
  [[gnu::cold, gnu::noinline]] FEResponse LeaveWindow(FEResponse why);

  [[gnu::cold, gnu::noinline]] bool WarpChanged();
  [[gnu::cold, gnu::noinline]] void BlankEdge();
  [[gnu::cold, gnu::noinline]] FEResponse Stopped(FEResponse why);
  [[gnu::cold, gnu::noinline]] bool OperandTrips(const Op6502& row);
  [[gnu::cold, gnu::noinline]] void NoCycleCounters();

  // GlobalCycles values from blankFrom_ on, blankSpan_ of them, share the
  // blank state blankState_.
  int64_t blankFrom_ = 0;
  uint64_t blankSpan_ = 0;
  bool blankState_ = false;
  bool cmos_ = false;
  // While an instruction runs with neither a read breakpoint nor the heat
  // map, the slot unit's table of directly readable pages; otherwise a table
  // without any, which sends every read down the general path. The reference
  // loop takes it for one instruction, a window for the window (installing
  // another unit raises attention, which ends the window).
  static const std::array<std::atomic<memory::WordCell*>, 256> kNoDirectPages;
  const std::atomic<memory::WordCell*>* fastRead_ = kNoDirectPages.data();
  // While a window runs on a slot whose writes nobody watches, the unit's table of directly writable pages;
  // otherwise a table without any, which sends every write down the map's path.
  const std::atomic<memory::WordCell*>* fastWrite_ = kNoDirectPages.data();
  // The interpreter's cycle receivers (none without an interpreter).
  const std::vector<std::shared_ptr<Countable>>* counters_;
  const std::atomic<int64_t>* ticks_;
  Clock* clock_;
  // The event window: the deadline (the slot's, shared with the tasks that raise its attention); while batched_,
  // the cycle count up to which the receivers have been handed their cycles, and whether they take them after
  // every instruction (a horizon of 0).
  std::atomic<int64_t>* deadline_;
  std::atomic<int64_t> ownDeadline_{kExpired};
  // The part of the window's end that does not depend on the receivers.
  int64_t fixedEnd_ = kExpired;
  // Where the current ExecuteSliced call hands back.
  int64_t sliceEnd_ = INT64_MAX;
  int64_t handedAt_ = 0;
  bool batched_ = false;
  bool handEach_ = false;
  // Set by a hand-over inside the window: the receivers' horizons are asked
  // again after the instruction.
  bool recheck_ = false;
  // Set by the window's row for an opcode without one.
  bool illegal_ = false;
  // The rows the window dispatches through: Opref's, and a row of its own for each empty entry.
  std::array<const Op6502*, 256> dispatch_{};
  int table_ = 0;
  void MakeDispatch(int table);
  // The slot's attention word (a word of its own without an interpreter).
  std::atomic<uint32_t>* attention_;
  std::FILE* ff_ = nullptr;
};

std::unique_ptr<Core6502> NewCore6502(SlotInterpreter* interp, int64_t a, int64_t x, int64_t y,
                                      int64_t pc, int64_t p, int64_t sp);
std::unique_ptr<Core6502> NewCore65C02(SlotInterpreter* interp, int64_t a, int64_t x, int64_t y,
                                       int64_t pc, int64_t p, int64_t sp);

}  // namespace kestrodyn::mos6502
