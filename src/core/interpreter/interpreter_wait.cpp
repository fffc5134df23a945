// Halting and ending programs, statement waits, holding the world, the system message and the machine-code run state.
#include <mutex>

#include "base/clock.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/hardware/apple2helpers/cpu.h"
#include "core/debug/debug_log.h"
#include "core/interfaces/dialecter.h"
#include "core/interpreter/interpreter.h"
#include "core/interpreter/presenters.h"
#include "core/memory/memory_map.h"
#include "core/settings/settings.h"
#include "fmt/kfmt.h"
#include "mos6502/display_bus.h"
#include "mos6502/tick_task.h"

namespace kestrodyn::interpreter {

namespace {
std::mutex presenterMutex;
Presenter catalogPresenter, helpPresenter;
}  // namespace

void SetCatalogPresenter(Presenter p) {
  const std::lock_guard lock(presenterMutex);
  catalogPresenter = std::move(p);
}
void SetHelpPresenter(Presenter p) {
  const std::lock_guard lock(presenterMutex);
  helpPresenter = std::move(p);
}
Presenter CatalogPresenter() {
  const std::lock_guard lock(presenterMutex);
  return catalogPresenter;
}
Presenter HelpPresenter() {
  const std::lock_guard lock(presenterMutex);
  return helpPresenter;
}

void Interpreter::DoCatalog() {
  if (auto p = CatalogPresenter()) p(*this);
}

void Interpreter::ClearTriggers() { triggers_.Empty(); }

// Only a run that logs closes the process's log, so another slot's run keeps its file.
void Interpreter::DebugOff() {
  if (debugMe_ && debug::IsOn()) debug::SetDebug(false);
}

Error Interpreter::Halt() {
  ClearTriggers();
  if (children_) return children_->Halt();
  auto& cpu = apple2helpers::GetCPU(*this);
  if (!cpu.Halted) {
    kfmt::Println("Attempting to halt CPU");
    cpu.Halt();
    // Lets the processor's task see the flag before the interpreter goes on.
    clock_.Sleep(std::chrono::seconds(1));
  }
  if (dialect_->GetShortName() != "logo") apple2helpers::TextMode(*this);
  Error err;
  const EntityState s = OwnState();
  if (s != EntityState::RUNNING && s != EntityState::RUNNING_INTERACTIVE) return err;
  SetSpeed(255);
  if (pc_->Line == -1) pc_->Line = code_->GetHighIndex();
  if (s == EntityState::RUNNING && pc_->Line != 0) err = Error("BREAK AT LINE " + std::to_string(pc_->Line));
  if (s == EntityState::RUNNING) EndOutput();
  ReturnForStop();
  SetOwnState(EntityState::STOPPED);
  DebugOff();
  // A program run by name gives the slot back from its prompt (Interactive), once the caller has shown the stop's
  // message where the program left the cursor.
  inChannel_.clear();
  // Keys typed or pasted ahead wait for whoever reads next; only the key the program saw last is done with.
  SetMemory(int64_t{0xC010}, 0);
  return err;
}

Error Interpreter::HaltForBreak() {
  const bool typed = GetState() == EntityState::RUNNING_INTERACTIVE;
  memory_.KeyBufferEmpty(memIndex_);
  Error err = Halt();
  if (!err && typed) err = Error("BREAK");
  return err;
}

void Interpreter::EndProgram() {
  SetSpeed(255);
  ClearTriggers();
  const EntityState s = OwnState();
  if (s != EntityState::RUNNING && s != EntityState::RUNNING_INTERACTIVE) return;
  ReturnAll(true);
  if (s == EntityState::RUNNING) EndOutput();
  SetOwnState(EntityState::STOPPED);
  DebugOff();
  pc_->Line = -1;
  lpc_->Line = -1;
  if (exitOnEnd_) ReturnToParent();
  inChannel_.clear();
}

// Nothing saved the parent's screen when the program started, so it takes the screen up as the program left it, its
// cursor where the program's was, and shows its prompt below.
void Interpreter::ReturnToParent() {
  auto parent = parent_.lock();
  if (!parent) return;
  parent->SetChild(nullptr);
  parent_.reset();
  parent->WriteLayersToMemory();
  apple2helpers::ResyncCursor(*parent);
  parent->SaveCPOS();
  parent->SetNeedsPrompt(true);
}

// Beside the statement loop's waits, so that each call inlines it whatever batch the files build in.
TimePoint Interpreter::Now() const {
  const int64_t now = clock_.NowNanos();
  lastNow_.store(now, std::memory_order_relaxed);
  return TimePoint(std::chrono::nanoseconds(now));
}

bool Interpreter::IsWaiting() {
  if (children_) return children_->IsWaiting();
  // The clock only moves on: a wake-up no later than a reading already taken has passed.
  if (std::chrono::duration_cast<std::chrono::nanoseconds>(waitUntil_.time_since_epoch()).count() <=
      lastNow_.load(std::memory_order_relaxed))
    return false;
  return Now() < waitUntil_;
}

void Interpreter::Wait(int64_t ns) {
  if (children_) {
    children_->Wait(ns);
    return;
  }
  const TimePoint candidate = Now() + std::chrono::nanoseconds(ns);
  if (candidate > waitUntil_) waitUntil_ = candidate;
}

void Interpreter::WaitFrom(TimePoint now, int64_t ns) {
  if (children_) {
    children_->Wait(ns);
    return;
  }
  waitUntil_ = now + std::chrono::nanoseconds(ns);
}

void Interpreter::WaitAdd(Duration d) {
  if (children_) {
    children_->WaitAdd(d);
    return;
  }
  waitUntil_ += d;
}

void Interpreter::WaitDeduct(int64_t ns) {
  if (children_) {
    children_->WaitDeduct(ns);
    return;
  }
  waitUntil_ -= std::chrono::nanoseconds(ns);
}

void Interpreter::StopTheWorld() {
  if (children_) {
    children_->StopTheWorld();
    return;
  }
  paused_.store(true, std::memory_order_relaxed);
  memory_.RaiseAttention(memIndex_);
}

void Interpreter::ResumeTheWorld() {
  if (children_) {
    children_->ResumeTheWorld();
    return;
  }
  paused_.store(false, std::memory_order_relaxed);
  memory_.RaiseAttention(memIndex_);
}

void Interpreter::ResyncPacing() {
  auto& cpu = apple2helpers::GetCPU(*this);
  cpu.basecount = mos6502::count.load(std::memory_order_relaxed);
  cpu.startcycles = cpu.CycleCount;
}

bool Interpreter::WaitForWorld() {
  if (children_) return children_->WaitForWorld();
  // Called before every instruction: nothing to do costs a few relaxed loads of the cells' words, which no
  // bank or device answers for.
  const memory::WordCell* cells = memory_.Data.get() + int64_t{memIndex_} * memory::kSlotWords;
  if (!paused_.load(std::memory_order_relaxed) && memory::Load(cells[memory::cell::SlotRestart]) == 0 &&
      memory::Load(cells[memory::cell::SlotInterrupt]) == 0 && memory::Load(cells[memory::cell::HelpInterrupt]) == 0)
    return false;
  return WaitForWorldSlow();
}

bool Interpreter::WaitForWorldSlow() {
  const int slot = memIndex_;
  if (memory_.IntGetSlotRestart(slot)) {
    ResyncPacing();
    apple2helpers::GetCPU(*this).Halted = true;
    (void)Halt();
    return false;
  }
  if (memory_.IntGetSlotInterrupt(slot)) {
    if (auto* bus = mos6502::GetDisplayBus()) bus->StartDefault();
    if (auto p = CatalogPresenter()) p(*this);
    memory_.IntSetSlotInterrupt(slot, false);
    ResyncPacing();
  }
  if (memory_.IntGetHelpInterrupt(slot)) {
    if (auto* bus = mos6502::GetDisplayBus()) bus->StartDefault();
    if (auto p = HelpPresenter()) p(*this);
    memory_.IntSetHelpInterrupt(slot, false);
  }
  if (!paused_.load(std::memory_order_relaxed)) return false;
  // A restart requested while paused ends the pause, so it is served.
  while (paused_.load(std::memory_order_relaxed) && !memory_.IntGetSlotRestart(slot))
    clock_.Sleep(std::chrono::seconds(1));
  return true;
}

void Interpreter::SystemMessage(const std::string& text) {
  apple2helpers::SaveVSTATE(*this);
  apple2helpers::TEXTMAX(*this);
  static constexpr int kBands[] = {15, 13, 6, 12, 3, 1, 2};
  for (int x = 0; x < 80; x++) {
    const int band = static_cast<int>(static_cast<float>(x) / 80.0f * 7.0f);
    apple2helpers::SetBGColor(*this, static_cast<uint64_t>(kBands[band]));
    apple2helpers::TextDrawBox(*this, x, 0, 1, 48, "", false, false);
  }
  apple2helpers::SetBGColor(*this, 0);
  apple2helpers::SetFGColor(*this, 15);
  apple2helpers::Gotoxy(*this, static_cast<int>((80 - static_cast<int64_t>(text.size())) / 2), 23);
  apple2helpers::PutStr(*this, text);
}

void Interpreter::Start6502(int64_t addr, int64_t x, int64_t y, int64_t a, int64_t p, int64_t sp) {
  preCPUState_ = OwnState();
  SetOwnState(IsRunningDirect() ? EntityState::EXEC6502_INTERACTIVE : EntityState::EXEC6502);
  auto& cpu = apple2helpers::GetCPU(*this);
  cpu.RAM = &memory_;
  cpu.Warp = 1.1;
  cpu.CheckWarp();
  cpu.Warp = 1.0;
  cpu.CheckWarp();
  apple2helpers::Exec6502CodeNB(*this, a, x, y, addr, p, sp, false);
  cpu.EmuStartTime = clock_.NowNanos();
  ResyncPacing();
  if (cpu.InitFunc) cpu.InitFunc(cpu);
}

int64_t Interpreter::DoCycles6502() { return static_cast<int64_t>(apple2helpers::GetCPU(*this).ExecuteSliced()); }

bool Interpreter::Is6502Executing() {
  const EntityState s = OwnState();
  if (s != EntityState::EXEC6502 && s != EntityState::EXEC6502_INTERACTIVE) return false;
  if (apple2helpers::GetCPU(*this).Halted) {
    SetOwnState(preCPUState_);
    if (preCPUState_ == EntityState::STOPPED) (void)Halt();
    return false;
  }
  return true;
}

void Interpreter::Halt6502(int64_t code) {
  if (children_) {
    children_->Halt6502(code);
    return;
  }
  apple2helpers::GetCPU(*this).Halt();
  SetOwnState(preCPUState_);
}

}  // namespace kestrodyn::interpreter
