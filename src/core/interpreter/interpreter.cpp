// The interpreter record: construction, accessors, the memory-word paths, state predicates and the operations
// other work has still to fill.
#include "core/interpreter/interpreter.h"

#include <algorithm>

#include "base/clock.h"
#include "base/panic.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/hardware/apple2helpers/machine_helpers_impl.h"
#include "core/hardware/build_hardware.h"
#include "core/debug/debug_log.h"
#include "core/interfaces/dialecter.h"
#include "core/memory/memory_map.h"
#include "core/settings/settings.h"
#include "core/syncmanager/variable_syncher.h"
#include "core/interfaces/producable.h"
#include "core/types/layer_record_mapped.h"
#include "core/types/pack_name.h"
#include "core/types/persp_camera_data.h"
#include "mos6502/display_bus.h"
#include "update/updater.h"
#include "core/types/text_buffer.h"
#include "files/file_layer.h"
#include "fmt/kfmt.h"
#include "utils/text.h"

namespace kestrodyn::interpreter {

namespace {
// Slot areas are this many words.
constexpr int64_t kArea = 0x100000;
}  // namespace

// Building takes two steps because Init calls weak_from_this, which yields nothing until a
// shared_ptr owns the object. The slot is checked while it is still 64 bits wide, before the cast
// to int could fold a large number into the range.
Result<std::shared_ptr<Interpreter>> NewInterpreter(const std::string& name,
                                                    std::shared_ptr<interfaces::Dialecter> dialect,
                                                    InterpretablePtr parent, memory::MemoryMap& mm, int64_t slot,
                                                    const std::string& spec, Clock* clock) {
  if (slot < 0 || slot > 9) return Error("slot must be 0 to 9");
  if (!dialect) return Error("no dialect");
  auto i = std::make_shared<Interpreter>(name, std::move(dialect), std::move(parent), mm, static_cast<int>(slot),
                                         clock ? *clock : SystemClock());
  i->Init(spec);
  return i;
}

// The parent is held weakly while a parent holds its child strongly, so the two do not keep each
// other alive.
Interpreter::Interpreter(const std::string& name, std::shared_ptr<interfaces::Dialecter> dialect,
                         InterpretablePtr parent, memory::MemoryMap& mm, int slot, Clock& clock)
    : name_(name),
      code_(std::make_shared<types::Algorithm>()),
      directAlgorithm_(std::make_shared<types::Algorithm>()),
      dialect_(std::move(dialect)),
      memory_(mm),
      parent_(parent),
      memIndex_(slot),
      clock_(clock),
      sound_(&mm, slot, &clock) {
  code_->Changed = true;
  directAlgorithm_->Changed = true;
  codeOptimizations_.Changed = true;
}

void Interpreter::Init(const std::string& spec) {
  // The file layer's callbacks get a weak pointer: they neither keep the interpreter alive nor
  // touch it once it is gone.
  std::weak_ptr<Interpreter> self = weak_from_this();
  if (auto fl = files::Layer())
    fl->SetBlinkenCallbacks(
        memIndex_,
        [self](bool on) {
          if (auto i = self.lock()) i->LED0(on);
        },
        [self](bool on) {
          if (auto i = self.lock()) i->LED1(on);
        });
  startTime_ = Now();
  editor_.SetNeedsPrompt(true);
  // The layers are loaded before the dialect sets up its display. An error here is dropped, and
  // the interpreter is then built with empty layer lists.
  if (!spec.empty()) (void)LoadSpec(spec);
  dialect_->InitVDU(*this, false);
  memory_.IntSetActiveState(memIndex_, 1);
  memory_.IntSetLayerState(memIndex_, 1);
  Zero(true);
  // The machine starts at normal speed.
  SetSpeed(255);
  if (auto [text, ok] = GetHUDLayerByID("TEXT"); ok && text) {
    // TBChange and TBCheck do nothing: the buffer's own writes reach memory.
  }
  SetMemory(int64_t{0x67}, 1);
  SetMemory(int64_t{0x68}, 8);
  if (settings::Offline.load(std::memory_order_relaxed)) workDir_ = "/local/";
}


// Memory words.

uint64_t Interpreter::GetMemory(int64_t address) {
  // A negative address reads as 0; others wrap at the slot area, so 0x100400 reads word 0x400.
  if (address < 0) return 0;
  return memory_.ReadInterpreterMemory(memIndex_, static_cast<int>(address % kArea));
}

void Interpreter::SetMemory(int64_t addr, uint64_t value) {
  if (addr < 0) return;
  const int a = static_cast<int>(addr % kArea);
  // In this range a write replaces the low 16 bits and keeps bits 16 to 31 of the cell: 0x00070041
  // written with 0xC1 becomes 0x000700C1. Anything above bit 31 is cleared.
  if (a >= 0x400 && a <= 0xBFF) {
    const uint64_t old = memory_.ReadInterpreterMemory(memIndex_, a);
    value = (old & 0xFFFF0000ull) | (value & 0xFFFFull);
  }
  memory_.WriteInterpreterMemory(memIndex_, a, value);
  if (a == 0x36 || a == 0x37) kfmt::Printf("Set %d, %d\n", a, value);
}

// The run is cut at page ends. Four words at 0x3FE go as two plain words, then two at 0x400 that
// keep their upper bits. As 0x400 and 0xC00 are both page starts, one range test holds for a whole
// piece.
void Interpreter::SetMemoryWords(int64_t addr, std::span<const uint64_t> words) {
  for (size_t i = 0; i < words.size();) {
    const int64_t at = addr + static_cast<int64_t>(i);
    // A negative address becomes -1 and takes the word-by-word path, where SetMemory ignores it.
    // The address is worked out afresh each turn, so a run that starts below zero still writes the
    // words from 0 on.
    const int a = at < 0 ? -1 : static_cast<int>(at % kArea);
    // Page zero and what lies past the 64 K go word by word, as SetMemory has them.
    if (a < 0x100 || a > 0xFFFF) {
      SetMemory(at, words[i++]);
      continue;
    }
    // The rest of the page at once; the text pages' cells keep their bits 16 to 31.
    const size_t n = std::min<size_t>(words.size() - i, static_cast<size_t>(256 - (a & 0xFF)));
    if (a >= 0x400 && a <= 0xBFF) {
      // A piece never crosses a page, so 256 words are enough. This is the same merge as in
      // SetMemory and has to stay in step with it.
      uint64_t kept[256];
      for (size_t k = 0; k < n; k++)
        kept[k] = (memory_.ReadInterpreterMemory(memIndex_, a + static_cast<int>(k)) & 0xFFFF0000ull) |
                  (words[i + k] & 0xFFFFull);
      memory_.WriteInterpreterWords(memIndex_, a, kept, static_cast<int>(n));
    } else {
      memory_.WriteInterpreterWords(memIndex_, a, words.data() + i, static_cast<int>(n));
    }
    i += n;
  }
}

// Unlike SetMemory this stores the value whole, with no merge in the text range and no message for
// 0x36 and 0x37.
void Interpreter::SetMemorySilent(int64_t addr, uint64_t value) {
  if (addr < 0) return;
  memory_.WriteInterpreterMemory(memIndex_, static_cast<int>(addr % kArea), value);
}

// Child-first run state.

types::EntityState Interpreter::GetState() { return children_ ? children_->GetState() : OwnState(); }

// The call passes down to the deepest child, whose state GetState reports; the states of the
// interpreters above it stay as they are. SetOwnState is the way to change this one's regardless
// of children.
void Interpreter::SetState(types::EntityState state) {
  if (children_)
    children_->SetState(state);
  else
    SetOwnState(state);
}

types::EntitySubState Interpreter::GetSubState() { return children_ ? children_->GetSubState() : subState_; }

// Follows the same path as GetSubState, so what is set here is what is read back while the chain
// of children is unchanged.
void Interpreter::SetSubState(types::EntitySubState state) {
  if (children_)
    children_->SetSubState(state);
  else
    subState_ = state;
}

std::shared_ptr<interfaces::CommandState> Interpreter::GetCommandState() {
  return children_ ? children_->GetCommandState() : currentCommandState_;
}

void Interpreter::SetCommandState(std::shared_ptr<interfaces::CommandState> cs) {
  if (children_)
    children_->SetCommandState(std::move(cs));
  else
    currentCommandState_ = std::move(cs);
}

bool Interpreter::IsDisabled() {
  return children_ ? children_->IsDisabled() : disabled_.load(std::memory_order_relaxed);
}

// With a child, the flag and the active state in memory are both the child's to change, under its
// own slot index. This interpreter's flag keeps its value and counts again once the child is gone.
void Interpreter::SetDisabled(bool on) {
  if (children_) {
    children_->SetDisabled(on);
    return;
  }
  disabled_.store(on, std::memory_order_relaxed);
  memory_.IntSetActiveState(memIndex_, on ? 0 : 1);
}

// True when any interpreter from here down the chain is running, whereas GetState tells of the
// deepest alone: a running parent with a stopped child gives true here.
bool Interpreter::IsRunning() {
  if (OwnState() == EntityState::RUNNING) return true;
  return children_ && children_->IsRunning();
}

bool Interpreter::IsRunningDirect() {
  if (OwnState() == EntityState::RUNNING_INTERACTIVE) return true;
  return children_ && children_->IsRunningDirect();
}

TimePoint Interpreter::GetWaitUntil() { return children_ ? children_->GetWaitUntil() : waitUntil_; }

// Both times are in milliseconds. With a GetIPS of 5 and a last execution at 1000, the interpreter
// is blocked at 1004 and free at 1005.
bool Interpreter::IsBlocked() {
  const int64_t ms = clock_.NowNanos() / 1'000'000;
  return ms - lastExecuted_ < dialect_->GetIPS();
}

// Looks at its own state, not a child's. Without a break, or with no line above 0 to go on from,
// the call does nothing.
void Interpreter::Continue() {
  if (OwnState() == EntityState::BREAK && pc_->Line > 0) SetOwnState(EntityState::RUNNING);
}

// The flag lives in the topmost interpreter, and reader and setter both climb to it, so a whole
// chain shares one value. An interpreter whose parent has gone uses its own.
bool Interpreter::ShouldSaveAndRestoreText() {
  if (auto p = parent_.lock()) return p->ShouldSaveAndRestoreText();
  return saveRestoreText_;
}

void Interpreter::SetSaveAndRestoreText(bool on) {
  if (auto p = parent_.lock())
    p->SetSaveAndRestoreText(on);
  else
    saveRestoreText_ = on;
}

int64_t Interpreter::GetSpeed() { return apple2helpers::GetSPEED(*this); }
void Interpreter::SetSpeed(int64_t speed) { apple2helpers::SetSPEED(*this, static_cast<int>(speed)); }

// Frames of a stopped program return into the old one: they go with it.
void Interpreter::SetCode(const types::Algorithm& code) {
  // A new object replaces the old one instead of being assigned into it, so whoever still holds
  // the earlier pointer keeps the earlier program.
  code_ = std::make_shared<types::Algorithm>(code);
  stack_->Clear();
}
void Interpreter::SetDirectAlgorithm(const types::Algorithm& code) {
  directAlgorithm_ = std::make_shared<types::Algorithm>(code);
}
void Interpreter::SetStack(std::shared_ptr<interfaces::CallStack> stack) {
  // A null stack is turned into an empty one, because SetCode clears the stack without testing it.
  stack_ = stack ? std::move(stack) : std::make_shared<interfaces::CallStack>();
}


void Interpreter::Log(const std::string& component, const std::string& message) {
  if (!debugMe_) return;
  // The time logged is the milliseconds since runStart_.
  debug::Log((clock_.NowNanos() - runStart_) / 1'000'000, pc_->Line, pc_->Statement, component, message);
}

// Machine and hardware views.

hardware::MachineHelpers& Interpreter::Helpers() { return apple2helpers::Helpers(); }

// Gives null both when there is no child and when the child is not a hardware host.
hardware::HardwareHost* Interpreter::GetChildHost() { return dynamic_cast<hardware::HardwareHost*>(children_.get()); }

// The new lists replace the old ones whether or not loading worked: after a failure both are
// empty, yet the file name is still recorded here and in memory, and the error goes back to the
// caller.
Error Interpreter::LoadSpec(const std::string& specfile) {
  auto lists = hardware::LoadSpecToInterpreter(*this, specfile);
  // Released on success alone; after a failed load retired_ is kept.
  if (lists) retired_.reset();
  // Counted on failure too, since the HUD list changes either way.
  hudLookups_.fetch_add(1, std::memory_order_relaxed);
  if (lists) {
    hudLayers_ = lists->HUD;
    gfxLayers_ = lists->GFX;
  } else {
    hudLayers_ = {};
    gfxLayers_ = {};
  }
  specFile_ = specfile;
  const auto words = types::PackName(specfile, 32);
  for (size_t n = 0; n < words.size(); n++) SetMemorySilent(0x1FFF8 + static_cast<int64_t>(n), words[n]);
  // The profile state is 1 when this file is the default profile, else 0.
  memory_.IntSetProfileState(memIndex_, specfile == settings::DefaultProfile.Get() ? 1 : 0);
  return lists.Err();
}

namespace {
// The first match in list order wins. Empty entries are skipped, and a miss gives a null layer
// with false, so callers test the flag before using the layer.
std::pair<Interpreter::LayerPtr, bool> FindLayer(const hardware::LayerList& list, const std::string& id) {
  for (const auto& l : list)
    if (l && l->HasID(id)) return {l, true};
  return {nullptr, false};
}
// Empty entries are left out, so a position in the result need not be the layer's position in the
// list.
std::vector<Interpreter::LayerPtr> Present(const hardware::LayerList& list) {
  std::vector<Interpreter::LayerPtr> out;
  for (const auto& l : list)
    if (l) out.push_back(l);
  return out;
}
}  // namespace

// Handing out a HUD layer raises the count that SaveCPOS notes; graphics lookups leave it alone. A
// new way to reach the HUD layers from outside needs to count as well.
std::pair<Interpreter::LayerPtr, bool> Interpreter::GetHUDLayerByID(const std::string& name) {
  hudLookups_.fetch_add(1, std::memory_order_relaxed);
  return FindLayer(hudLayers_, name);
}
std::pair<Interpreter::LayerPtr, bool> Interpreter::GetGFXLayerByID(const std::string& name) {
  return FindLayer(gfxLayers_, name);
}
std::vector<Interpreter::LayerPtr> Interpreter::GetHUDLayerSet() {
  hudLookups_.fetch_add(1, std::memory_order_relaxed);
  return Present(hudLayers_);
}
std::vector<Interpreter::LayerPtr> Interpreter::GetGFXLayerSet() { return Present(gfxLayers_); }

// Screen services: the dialect owns the text-output rules.

void Interpreter::Backspace() { dialect_->Backspace(*this); }
void Interpreter::PutStr(const std::string& text) { dialect_->PutStr(*this, text); }
void Interpreter::RealPut(char32_t ch) { dialect_->RealPut(*this, ch); }
int64_t Interpreter::GetColumns() { return dialect_->GetColumns(*this); }
int64_t Interpreter::GetCursorX() { return dialect_->GetCursorX(*this); }
int64_t Interpreter::GetCursorY() { return dialect_->GetCursorY(*this); }
void Interpreter::ScreenReset() { apple2helpers::TEXT40(*this); }

// Names are looked for among the graphics layers alone, and unknown ones are passed over.
void Interpreter::MarkLayersDirty(const std::vector<std::string>& list) {
  for (const auto& id : list)
    if (auto [l, ok] = GetGFXLayerByID(id); ok) l->SetDirty(true);
}

bool Interpreter::HUDLayerSetPos(const std::string& name, int16_t x, int16_t y, int16_t z) {
  auto [l, ok] = GetHUDLayerByID(name);
  if (ok) l->SetPos(x, y, z);
  return ok;
}

bool Interpreter::GFXLayerSetPos(const std::string& name, int16_t x, int16_t y, int16_t z) {
  auto [l, ok] = GetGFXLayerByID(name);
  if (ok) l->SetPos(x, y, z);
  return ok;
}

void Interpreter::PositionAllLayers(int16_t x, int16_t y, int16_t z) {
  for (auto& l : hudLayers_)
    if (l) l->SetPos(x, y, z);
  for (auto& l : gfxLayers_)
    if (l) l->SetPos(x, y, z);
}

// An empty entry gives false instead of being dropped, so the flags line up by position with the
// list and can be handed back to SetGFXLayerState.
std::vector<bool> Interpreter::GetGFXLayerState() {
  std::vector<bool> out;
  for (const auto& l : gfxLayers_) out.push_back(l && l->GetActive());
  return out;
}

void Interpreter::SetGFXLayerState(const std::vector<bool>& state) {
  // Flags beyond the layer list are ignored.
  for (size_t n = 0; n < state.size() && n < gfxLayers_.size(); n++)
    if (gfxLayers_[n]) gfxLayers_[n]->SetActive(state[n]);
}

void Interpreter::Post() {
  // The producer is held weakly; when there is none the call does nothing.
  if (auto p = producer_.lock()) p->Post(memIndex_);
}

void Interpreter::Send(const std::string& channel, const std::string& content) {
  if (auto p = producer_.lock()) p->Broadcast(interfaces::InfernalMessage{.Kind = channel, .Content = content, .Sender = name_});
}

void Interpreter::SaveCPOS() {
  const auto [x, y] = dialect_->GetRealCursorPos(*this);
  editor_.SetPromptEnd(x, y);
  // Read after the dialect has given the cursor position, so HUD lookups made by that call are
  // already in the saved count.
  savedAtLookup_ = hudLookups_.load(std::memory_order_relaxed);
}

void Interpreter::LED0(bool on) { memory_.IntSetLED0(memIndex_, on); }
void Interpreter::LED1(bool on) { memory_.IntSetLED1(memIndex_, on); }

// Labels and cycle counters.

void Interpreter::SetLabel(const std::string& name, int64_t line) { labels_[utils::LowerASCII(name)] = line; }

int64_t Interpreter::GetLabel(const std::string& name) {
  const auto it = labels_.find(utils::LowerASCII(name));
  // A result of 0 stands for an unknown name. Names are lowered both here and in SetLabel, so case
  // does not matter.
  return it == labels_.end() ? 0 : it->second;
}

// Holds one counter per kind: one that gives the same ImA is replaced in its place, keeping the
// order of the rest, and a new kind goes to the end. The counter must not be null, as it is asked
// for its kind at once.
void Interpreter::SetCycleCounter(std::shared_ptr<interfaces::Countable> c) {
  const std::string kind = c->ImA();
  for (auto it = cycleCounter_.rbegin(); it != cycleCounter_.rend(); ++it)
    if ((*it)->ImA() == kind) {
      *it = std::move(c);
      return;
    }
  cycleCounter_.push_back(std::move(c));
}

// Matches by kind, not by object, so any counter of the right kind will do to remove the one held.
void Interpreter::ClearCycleCounter(std::shared_ptr<interfaces::Countable> c) {
  kfmt::Println("Removing a cycle counter");
  const std::string kind = c->ImA();
  for (auto it = cycleCounter_.begin(); it != cycleCounter_.end(); ++it)
    if ((*it)->ImA() == kind) {
      // Erasing makes the iterator invalid, so the loop must end here.
      cycleCounter_.erase(it);
      return;
    }
}

void Interpreter::SetMultiArgFunc(const std::string& name, const interfaces::MultiArgumentFunction& maf) {
  multiArgFunc_.Put(name, maf);
}

std::shared_ptr<syncmanager::VariableSyncher> Interpreter::GetVSync() { return syncmanager::Sync(); }

void Interpreter::PeripheralReset() {
  const int n = memory_.GetCameraConfigure(memIndex_);
  // The index comes from memory and may hold anything; outside 0 to 7 it would lead to an address
  // beyond the eight records, so nothing is reset.
  if (n < 0 || n > 7) return;
  // The address is the slot's base, plus the start of the camera records, plus n records: camera 3
  // lies three times kWords past the start. The 64-bit factors keep the products from overflowing
  // an int.
  const int64_t g = int64_t{memIndex_} * memory::kSlotWords + memory::cell::GFXCameraRecords +
                    int64_t{types::PerspCameraData::kWords} * n;
  memory::MemoryControlBlock mcb(&memory_);
  mcb.Add(memory_.BlockRead(g, types::PerspCameraData::kWords), g);
  types::PerspCameraData(std::move(mcb)).ResetALL();
}

void Interpreter::BootCheck() {
  (void)apple2helpers::TEXT(*this);
  // The screen is set to 40 columns and cleared before the update check, whose lines are printed
  // on it.
  apple2helpers::TEXT40(*this);
  apple2helpers::Clearscreen(*this);
  if (auto* bus = mos6502::GetDisplayBus()) bus->Sync();
  (void)update::CheckAndDownload(update::ConfigFromEnvironment(),
                                 [this](const std::string& line) { apple2helpers::PutStr(*this, line); });
}

// Operations that later work fills: each says so rather than pretend.

void Interpreter::AddTrigger(int64_t slot, types::TokenListPtr condition, int64_t line) {
  triggers_.Add(slot, std::move(condition), line);
}
// The unnamed flag has no effect in any of the three wave calls, and the rate is narrowed to int.
void Interpreter::PassWaveBuffer(const std::vector<float>& data, bool, int64_t rate) {
  sound_.PassWaveBuffer(data, static_cast<int>(rate));
}
void Interpreter::PassWaveBufferNB(const std::vector<float>& data, bool, int64_t rate) {
  sound_.PassWaveBufferNB(data, static_cast<int>(rate));
}
void Interpreter::PassWaveBufferCompressed(const std::vector<uint64_t>& data, bool, int64_t rate, bool directParallel) {
  sound_.PassWaveBufferCompressed(data, static_cast<int>(rate), directParallel);
}

// NewInterpreter admits slots 0 to 9, for which the remainder changes nothing.
bool Interpreter::IsSharing() const { return memory_.IsSlotShared(static_cast<int>(memIndex_ % 10)); }

}  // namespace kestrodyn::interpreter
