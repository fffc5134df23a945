// The processor's memory access, slow paths and code injection, its start, reset, NMI and break, the warp, call
// shims and the heat map.
#include "mos6502/core6502.h"

#include "assets/assets.h"
#include "base/str_printf.h"
#include "core/settings/settings.h"
#include "fmt/kfmt.h"
#include "mos6502/tick_task.h"

namespace kestrodyn::mos6502 {

Core6502::Core6502(SlotInterpreter* interp, int64_t a, int64_t x, int64_t y, int64_t pc, int64_t p,
                   int64_t sp)
    : PC(pc), A(a), X(x), Y(y), P(p), SP(sp), InitialSP(sp), Int(interp), ticks_(&count),
      clock_(&SystemClock()), deadline_(&ownDeadline_) {
  // Static, because the processor keeps pointers to them: without an interpreter the receivers and
  // the attention word must still be there to read. RAM stays null in that case.
  static const std::vector<std::shared_ptr<Countable>> none;
  static std::atomic<uint32_t> noAttention{0};
  counters_ = &none;
  attention_ = &noAttention;
  if (interp != nullptr) {
    counters_ = &interp->GetCycleCounter();
    MemIndex = static_cast<int>(interp->GetMemIndex() % memory::kSlots);
    RAM = &interp->GetMemoryMap();
    attention_ = &RAM->Attention(MemIndex);
    deadline_ = &RAM->ProcessorDeadline(MemIndex);
  }
  // Has to follow the binding above, so that a store to these fields raises the slot's own
  // attention and deadline.
  Warp.RaiseOn(attention_, deadline_);
  UserWarp.RaiseOn(attention_, deadline_);
  UserWarpMode.RaiseOn(attention_, deadline_);
  InitTime = std::chrono::system_clock::now();
}

Core6502::~Core6502() {
  if (ff_ != nullptr) std::fclose(ff_);
}

const std::array<std::atomic<memory::WordCell*>, 256> Core6502::kNoDirectPages{};

int64_t Core6502::FetchByteAddrSlow(int64_t addr) {
  // The receivers catch up before the map is read, so a device behind the address sees the current
  // cycle count. A read breakpoint trips, yet the read still goes through.
  HandOverCycles();
  if (ReadBreakpoint.Any() && ReadBreakpoint.Contains(addr)) [[unlikely]]
    Trip();
  return static_cast<int64_t>(RAM->ReadInterpreterMemory(MemIndex, static_cast<int>(addr)) & 0xFF);
}

// Read breakpoints are not tested for instruction bytes; the heat map gets the whole word, not
// just the byte.
int64_t Core6502::CodeByteSlow(int64_t addr) {
  HandOverCycles();
  const uint64_t w = RAM->ReadInterpreterMemory(MemIndex, static_cast<int>(addr));
  if (HEATMAP.load(std::memory_order_relaxed)) [[unlikely]]
    RecordHeat(addr, w);
  return static_cast<int64_t>(w & 0xFF);
}

void Core6502::StoreByteChecked(int64_t addr, int64_t value) {
  if (addr < 0 || addr > 0x1FFFF || (StorBreakpoint.Any() && StorBreakpoint.Contains(addr))) {
    // The store is dropped: memory keeps its old value when the run stops here.
    Trip();
    return;
  }
  if (TRACEMEM.load(std::memory_order_relaxed)) TraceMemWrite(value, addr);
  StoreByteAt(addr, value);
}

uint64_t Core6502::LoadWordSlow(int64_t addr) {
  HandOverCycles();
  return RAM->ReadInterpreterMemory(MemIndex, static_cast<int>(addr));
}

void Core6502::StoreWordSlow(int64_t addr, uint64_t word) {
  HandOverCycles();
  RAM->WriteInterpreterMemory(MemIndex, static_cast<int>(addr), word);
}

// Wraps the address to 64 K and passes one byte, without the breakpoints, the trace or the cycle
// hand-over of StoreByteAddr.
void Core6502::Write(int64_t addr, int64_t value) {
  RAM->WriteInterpreterMemory(MemIndex, static_cast<int>(addr & 0xFFFF), static_cast<uint64_t>(value & 0xFF));
}

void Core6502::Inject(int64_t addr, const std::vector<uint64_t>& words) {
  for (size_t i = 0; i < words.size(); ++i)
    RAM->WriteInterpreterMemory(MemIndex, static_cast<int>(addr + static_cast<int64_t>(i)), words[i]);
}

Error Core6502::InjectROM(const std::string& asset, int64_t addr) {
  const auto bytes = assets::Get(asset);
  if (!bytes) return bytes.Err();
  const std::vector<uint64_t> words(bytes->begin(), bytes->end());
  // BlockWrite takes an address in the whole map, hence the slot's base, where Inject passes the
  // slot's index instead.
  RAM->BlockWrite(memory::MemoryMap::MEMBASE(MemIndex) + addr, words);
  return {};
}

void Core6502::SetWarpUser(double w) {
  // A warp of 8 or more mutes the sound; exactly 1.0 ends the user's warp mode below.
  settings::MuteCPU.store(w >= 8.0, std::memory_order_relaxed);
  Warp = w;
  UserWarp = w;
  UserWarpMode = w != 1.0;
}

void Core6502::Init() {
  if (InitFunc) InitFunc(*this);
}

void Core6502::Done() {
  if (DoneFunc)
    DoneFunc(*this);
  else
    kfmt::Println("no done handler");
}

void Core6502::Wait(int64_t microseconds) {
  const int64_t target = clock_->NowNanos() + microseconds * 1000 + LastCycleDeficit;
  int64_t now = clock_->NowNanos();
  while (now <= target) now = clock_->NowNanos();
  // Zero or negative: an overshoot of 300 ns is stored as -300 and makes the next wait's target
  // 300 ns earlier.
  LastCycleDeficit = target - now;
}

void Core6502::Reset() {
  A = X = Y = 0;
  PC = FetchWordAddr(0xFFFC);
  SP = 0x1FF;
  // Sets R, B and I, keeps Z and clears N, V, D and C: 0xC3 becomes 0x36.
  P = (P | 0x34) & 0x36;
  // The held cycles must go out before the count restarts, since they are measured from handedAt_.
  // The window's end belongs to the old count, so it expires too.
  HandOverCycles();
  GlobalCycles = 0;
  handedAt_ = 0;
  ExpireWindow();
}

// The chip's NMI: the return address and the status (B clear) are pushed and
// interrupts are masked.
void Core6502::Nmi() {
  // High byte first, so that the low byte is pulled first on return.
  Push(static_cast<uint64_t>(PC >> 8));
  Push(static_cast<uint64_t>(PC & 0xFF));
  Push(static_cast<uint64_t>((P & ~F_B) | F_R));
  SetFlag(F_I, true);
  if (cmos_) SetFlag(F_D, false);
  PC = FetchWordAddr(0xFFFA);
}

// The user's processor break: enters the break vector as a BRK would, with B
// set in the pushed status so the handler takes it for one.
void Core6502::Break() {
  Push(static_cast<uint64_t>(PC >> 8));
  Push(static_cast<uint64_t>(PC & 0xFF));
  Push(static_cast<uint64_t>(P | F_B | F_R));
  PC = FetchWordAddr(0xFFFE);
}

std::pair<bool, int64_t> Core6502::IsCallShimmable(int64_t addr) {
  const auto it = shim.find(addr);
  if (it == shim.end()) return {false, 0};
  // Must come before the shim runs, which may remap memory or change what the window relies on.
  // The second value is the cycles the shim reports.
  BeforeNativeCall();
  return {true, it->second(*this)};
}

void Core6502::RecordHeat(int64_t pc, uint64_t word) {
  // Keeps the last word seen at an address, not a count; the key is lower-case hexadecimal without
  // a prefix, such as "9600".
  if (pc >= 0x9600 && pc <= 0xFFFF) HeatMap[StrPrintf("%x", static_cast<unsigned>(pc))] = word;
}

}  // namespace kestrodyn::mos6502
