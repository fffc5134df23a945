// The producer: construction, the slots' interpreters, context and input context, selection, the back end's loop
// and the slot controls.
#include "core/producer.h"

#include <atomic>
#include <charconv>
#include <chrono>
#include <memory>

#include "api/client.h"
#include "base/bell.h"
#include "base/clock.h"
#include "core/dialect/appleinteger/dialect_appleinteger.h"
#include "core/dialect/applesoft/dialect_applesoft.h"
#include "core/dialect/logo/dialect_logo.h"
#include "core/dialect/shell/dialect_shell.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/hardware/control/catalog_present.h"
#include "core/hardware/control/help_controller.h"
#include "core/interfaces/interpretable.h"
#include "core/interfaces/presentable.h"
#include "core/interpreter/dialect_registry.h"
#include "core/interpreter/interpreter.h"
#include "core/interpreter/presenters.h"
#include "core/memory/memory_map.h"
#include "core/settings/settings.h"
#include "files/file_layer.h"
#include "files/file_meta.h"
#include "fmt/kfmt.h"
#include "freeze/freeze_state.h"
#include "utils/utf8.h"

namespace kestrodyn::core {

// Keeps ten slots, each holding an atomically replaceable interpreter, and steers them from
// whatever task calls in. NewProducer registers the languages, builds the object and calls Start,
// which fills the slots and gives slot 0 its executor task. Other tasks reach an interpreter
// through Top or Innermost and mostly just set flags: pause, disabled, halt, restart. What must
// not race a running program, such as Freeze or the screen work of EndRemotes, is posted to the
// slot's own task instead. Slot numbers are either reduced into 0-9 here (13 gives 3, -1 gives 9)
// or refused when out of range, depending on the method.
int SlotOf(int64_t n) { return static_cast<int>(((n % kSlots) + kSlots) % kSlots); }

// The prefix picks the base and is cut off before parsing: "0x2000" gives 8192, "010" gives 8,
// "10" gives 10. A lone "0" stays decimal. Trailing characters or a value beyond 64 bits make the
// whole text count as 0, so a caller cannot tell a bad address from address 0.
int64_t ParseBootAddress(const std::string& text) {
  std::string_view s = text;
  int base = 10;
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  } else if (s.size() > 1 && s[0] == '0') {
    base = 8;
    s.remove_prefix(1);
  }
  int64_t v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return 0;
  return v;
}

// Tries "boot." with each known file type's extension until the provider has one. Without a file
// layer the answer is false.
bool BootProgramPresent() {
  auto layer = files::Layer();
  if (!layer) return false;
  for (const files::FileMeta& t : files::GetTypeCode())
    if (layer->ExistsViaProvider("boot", "boot." + t.Ext)) return true;
  return false;
}

std::shared_ptr<Producer> NewProducer(memory::MemoryMap* mm, const std::string& bootText, Clock* clock) {
  // MakeDialect doubles as the test for a registered name, so a language that was registered
  // earlier under "shell", "logo" or "fp" is kept. All registrations and presenters come before
  // Start, which creates shells and runs text in them at once.
  if (!interpreter::MakeDialect("shell")) shell::RegisterShellDialect();
  if (!interpreter::MakeDialect("logo")) logo::RegisterLogoDialect();
  if (!interpreter::MakeDialect("fp"))
    interpreter::RegisterDialect("fp", [] { return std::shared_ptr<interfaces::Dialecter>(applesoft::NewDialectApplesoft()); });
  appleinteger::RegisterAppleIntegerDialect();
  interpreter::SetCatalogPresenter(control::CatalogPresent);
  interpreter::SetHelpPresenter(control::HelpPresent);
  std::unique_ptr<memory::MemoryMap> owned;
  if (!mm) owned = memory::NewMemoryMap();
  auto p = std::make_shared<Producer>(std::move(owned), mm, clock ? *clock : SystemClock());
  // Start cannot move into the constructor: CreateInterpreter calls shared_from_this, which throws
  // until a shared_ptr owns the producer.
  p->Start(bootText);
  return p;
}

// With no owned map, shared must not be null and must outlive the producer. mm_ reads owned_,
// which works because owned_ is declared, and so initialised, before it.
Producer::Producer(std::unique_ptr<memory::MemoryMap> owned, memory::MemoryMap* shared, Clock& clock)
    : owned_(std::move(owned)), mm_(owned_ ? *owned_ : *shared), clock_(clock) {}

// Slot 0's executor is already started while slots 1 to 9 are still being created on this task.
void Producer::Start(const std::string& bootText) {
  kfmt::Printf("BOOTSTRAP is %s\n", bootText);
  for (int slot = 0; slot < kSlots; slot++) {
    CreateInterpreterInSlot(slot, bootText, false);
    if (slot == 0) {
      startExecutor(0);
      clock_.Sleep(std::chrono::milliseconds(50));
    }
  }
}

Producer::~Producer() {
  // stopping_ cuts short the waits in InjectCommands, ResumeTheWorld and Freeze; runStop_ ends Run
  // after its current pass.
  stopping_.store(true, std::memory_order_relaxed);
  runStop_.store(true, std::memory_order_relaxed);
  for (int slot = 0; slot < kSlots; slot++) {
    auto& s = slots_[static_cast<size_t>(slot)];
    if (!s.task.joinable()) continue;
    s.terminating.store(true, std::memory_order_relaxed);
    s.threadActive.store(false, std::memory_order_relaxed);
    // Ends what a turn may be waiting in: a pause, the monitor's key wait, a statement's wait.
    mm_.IntSetSlotRestart(slot, true);
    // The pause may sit in a child rather than the slot's top interpreter, so the deepest one is
    // resumed. Without this the join below could wait on a paused turn.
    if (auto ent = Innermost(slot)) ent->ResumeTheWorld();
    s.task.join();
    // The memory map may outlive this producer: its successor must not find a restart it never asked for.
    mm_.IntSetSlotRestart(slot, false);
  }
}

// The returned pointer shares ownership, so the interpreter stays alive for the caller even if the
// slot is given a new one meanwhile. It may then no longer be the slot's current one.
InterpretablePtr Producer::Top(int slot) const {
  if (slot < 0 || slot >= kSlots) return nullptr;
  return slots_[static_cast<size_t>(slot)].interpreter.load();
}

InterpretablePtr Producer::Innermost(int slot) const {
  auto ent = Top(slot);
  // A chain longer than this is a loop of links, not children.
  for (int depth = 0; ent && depth < 64; depth++) {
    auto child = ent->GetChild();
    if (!child) break;
    ent = std::move(child);
  }
  return ent;
}

bool Producer::ThreadActive(int slot) const { return active(slot); }
bool Producer::active(int slot) const {
  return slots_[static_cast<size_t>(slot)].threadActive.load(std::memory_order_relaxed);
}

// On failure the slot keeps the interpreter it had. On success the old one is replaced, the screen
// offset returns to 0 and the context moves to this slot.
Result<std::shared_ptr<interfaces::Interpretable>> Producer::CreateInterpreter(
    int64_t slot, const std::string& name, std::shared_ptr<interfaces::Dialecter> dia, const std::string& spec) {
  if (slot < 0 || slot >= kSlots) return Error("Bad slot!");
  auto made = interpreter::NewInterpreter(name, std::move(dia), nullptr, mm_, slot, spec, &clock_);
  if (!made) return made.Err();
  InterpretablePtr ent = *made;
  auto& s = slots_[static_cast<size_t>(slot)];
  s.interpreter.store(ent);
  s.x.store(0);
  s.y.store(0);
  context_.store(slot, std::memory_order_relaxed);
  ent->SetProducer(shared_from_this());
  return ent;
}

// With reuse the slot's present interpreter is set up again instead of being replaced. bootText
// matters for slot 0 only; the other slots run kPromptLine and are left disabled until something
// such as Select enables them.
void Producer::CreateInterpreterInSlot(int slot, const std::string& bootText, bool reuse) {
  if (!reuse) {
    // A shell keeps per-interpreter state, so every slot gets one of its own.
    auto made = CreateInterpreter(slot, "main", shell::NewDialectShell(), settings::DefaultProfile.Get());
    if (!made) {
      kfmt::RPrintf("Slot %d: %s\n", slot, made.Err().Text());
      return;
    }
  }
  auto ent = Top(slot);
  if (!ent) return;
  if (slot != 0) {
    // A new machine's screen has no text mode yet, and its text buffer, warm-started over fresh memory, has
    // colour 0: the prompt text needs both to show. No executor sets them up for these slots.
    apple2helpers::TEXT40(*ent);
    apple2helpers::SetFGColor(*ent, 15);
    apple2helpers::SetBGColor(*ent, 0);
    apple2helpers::Clearscreen(*ent);
    ent->ParseImm(kPromptLine);
    ent->SetDisabled(true);
    ent->SaveCPOS();
    ent->SetNeedsPrompt(true);
    return;
  }
  // Without its program the boot text would only leave an error line above the prompt.
  if (BootProgramPresent()) ent->Parse(bootText);
  ent->SetDisabled(false);
  ent->SetBreakable(false);
  // Held until the executor has run the boot check.
  ent->StopTheWorld();
  ent->SaveCPOS();
  ent->SetNeedsPrompt(true);
}

// The interpreter stays in its slot and is merely disabled, which is what makes GetNextSlot offer
// the slot again. Slot 0 cannot be dropped.
void Producer::DropInterpreter(int64_t slotid) {
  if (slotid < 1 || slotid >= kSlots) return;
  if (auto ent = Top(static_cast<int>(slotid))) ent->SetDisabled(true);
}

// Slots are read one after another, so the array is no single moment's picture if interpreters are
// being replaced. Empty slots give null entries.
std::array<std::shared_ptr<interfaces::Interpretable>, kSlots> Producer::GetInterpreters() {
  std::array<std::shared_ptr<interfaces::Interpretable>, kSlots> out;
  for (int slot = 0; slot < kSlots; slot++) out[static_cast<size_t>(slot)] = Top(slot);
  return out;
}

std::function<void(int64_t)> Producer::GetMemoryCallback(int64_t index) {
  if (index < 0 || index >= kSlots) return {};
  auto f = slots_[static_cast<size_t>(index)].postCallback.Get();
  return f ? *f : std::function<void(int64_t)>{};
}

void Producer::SetPostCallback(int64_t slot, std::function<void(int64_t)> callback) {
  if (slot < 0 || slot >= kSlots) return;
  slots_[static_cast<size_t>(slot)].postCallback.Set(std::move(callback));
}

void Producer::Post(int64_t index) {
  if (index < 0 || index >= kSlots) return;
  if (auto f = slots_[static_cast<size_t>(index)].postCallback.Get()) (*f)(index);
}

// Finds the slot whose wait ends soonest: with slot 2 due in 30 ms and slot 5 in 10 ms it returns
// {5, 10 ms}. Disabled and paused interpreters are left out, and waits already over or an hour and
// longer are not counted. Slot -1 comes with zero when some interpreter was considered but none
// has such a wait, and with one second when there was none to consider.
std::pair<int64_t, interfaces::Duration> Producer::GetMinWait() {
  const auto now = interfaces::TimePoint(std::chrono::nanoseconds(clock_.NowNanos()));
  const interfaces::Duration limit = std::chrono::hours(1);
  interfaces::Duration best = limit;
  int64_t bestSlot = -1;
  bool any = false;
  for (int slot = 0; slot < kSlots; slot++) {
    auto ent = Top(slot);
    if (!ent || ent->IsDisabled() || ent->IsWaitingForWorld()) continue;
    any = true;
    const interfaces::Duration left = ent->GetWaitUntil() - now;
    if (left > interfaces::Duration::zero() && left < best) {
      best = left;
      bestSlot = slot;
    }
  }
  if (bestSlot < 0) return {-1, any ? interfaces::Duration::zero() : interfaces::Duration(std::chrono::seconds(1))};
  return {bestSlot, best};
}

// Free means holding a disabled interpreter, so a slot with no interpreter at all is not offered.
// The lowest such slot wins; -1 means none.
int64_t Producer::GetNextSlot() {
  for (int slot = 0; slot < kSlots; slot++)
    if (auto ent = Top(slot); ent && ent->IsDisabled()) return slot;
  return -1;
}

bool Producer::HasRunningInterpreters() {
  for (int slot = 0; slot < kSlots; slot++) {
    auto ent = Top(slot);
    if (!ent) continue;
    // Looks one child down, unlike HasUnblockedInterpreters, which asks the top interpreter alone.
    if (auto child = ent->GetChild()) ent = child;
    if (ent->IsRunning() || ent->IsRunningDirect()) return true;
  }
  return false;
}

bool Producer::HasUnblockedInterpreters() {
  for (int slot = 0; slot < kSlots; slot++) {
    auto ent = Top(slot);
    if (ent && (ent->IsRunning() || ent->IsRunningDirect()) && !ent->IsBlocked() && !ent->IsWaiting()) return true;
  }
  return false;
}

void Producer::Parse(const std::string& text) {
  if (auto ent = Top(SlotOf(context_.load(std::memory_order_relaxed)))) ent->Parse(text);
}

Error Producer::SetContext(int64_t context) {
  const int s = SlotOf(context);
  // A slot without an interpreter cannot be the context; slot 0 takes its place.
  context_.store(Top(s) ? s : 0, std::memory_order_relaxed);
  return {};
}

Error Producer::SetInputContext(int64_t context) {
  // -1 has to be caught before SlotOf, which would turn it into slot 9. inputContext_ keeps its
  // last slot in this case.
  if (context == -1) {
    mm_.InputToggle(-1);
    return {};
  }
  int s = SlotOf(context);
  if (!Top(s)) s = 0;
  inputContext_.store(s, std::memory_order_relaxed);
  mm_.InputToggle(s);
  return {};
}

void Producer::Select(int64_t n) {
  const int s = SlotOf(n);
  for (int slot = 0; slot < kSlots; slot++) {
    if (slot == s) continue;
    mm_.IntSetActiveState(slot, 0);
    mm_.IntSetLayerState(slot, 0);
  }
  // The test is the executor's flag, not whether an interpreter exists, so selecting a slot that
  // has no running executor gives it a new interpreter in place of the old one.
  if (!active(s)) {
    kfmt::Printf("Creating an interpreter in slot %d as it was not running yet.\n", s);
    CreateInterpreterInSlot(s, "run /boot/boot", false);
  }
  if (auto ent = Top(s)) {
    // Must follow the creation above, which leaves slots other than 0 disabled.
    ent->SetDisabled(false);
    mm_.IntSetActiveState(s, 1);
    mm_.IntSetLayerState(s, 1);
    ent->ResumeTheWorld();
  }
  (void)SetInputContext(n);
  context_.store(Top(s) ? s : 0, std::memory_order_relaxed);
}

void Producer::SetMasterLayerPos(int64_t index, double x, double y) {
  if (index < 0 || index >= kSlots) return;
  auto& s = slots_[static_cast<size_t>(index)];
  s.x.store(x);
  s.y.store(y);
  // Set after both coordinates, so a renderer that sees the flag through TakeForceUpdate also
  // reads the new position.
  s.forceUpdate.store(true);
}

LayerPosMod Producer::GetMasterLayerPos(int slot) const {
  const auto& s = slots_[static_cast<size_t>(SlotOf(slot))];
  return LayerPosMod{.XPercent = s.x.load(), .YPercent = s.y.load()};
}

// The exchange reads and clears in one step, so a request arriving at the same time is not lost;
// several requests before a call count as one.
bool Producer::TakeForceUpdate(int slot) { return slots_[static_cast<size_t>(SlotOf(slot))].forceUpdate.exchange(false); }

void Producer::SetPState(int64_t index, std::shared_ptr<interfaces::Presentable> p) {
  if (index < 0 || index >= kSlots) return;
  slots_[static_cast<size_t>(index)].pstate.store(std::move(p));
  // Rung after the store, so a task woken by the bell finds the new state.
  mm_.SlotBell(static_cast<int>(index)).Ring();
}

std::shared_ptr<interfaces::Presentable> Producer::GetPState(int64_t slot) {
  if (slot < 0 || slot >= kSlots) return nullptr;
  return slots_[static_cast<size_t>(slot)].pstate.load();
}

void Producer::Stop() {
  for (int slot = 0; slot < kSlots; slot++)
    if (auto ent = Top(slot)) (void)ent->Halt();
}

// Does not join: the executor may still be in its turn when this returns. The slot must be within
// 0-9, as it is not checked here.
void Producer::StopInterpreter(int slot) {
  slots_[static_cast<size_t>(slot)].threadActive.store(false, std::memory_order_relaxed);
  mm_.IntSetCPUHalt(slot, true);
  clock_.Sleep(std::chrono::milliseconds(1));
}

// Must not be called from the slot's own task, which would then join itself. The slot number is
// not checked.
void Producer::TerminateSlot(int slot) {
  auto& s = slots_[static_cast<size_t>(slot)];
  if (!s.task.joinable()) return;
  s.terminating.store(true, std::memory_order_relaxed);
  s.threadActive.store(false, std::memory_order_relaxed);
  // A turn ends within its own bounded waits; a pause is let go so the turn can end.
  for (int n = 0; n < kControlPolls && !s.quit.load(); n++) {
    if (auto ent = Innermost(slot)) ent->ResumeTheWorld();
    clock_.Sleep(std::chrono::milliseconds(5));
  }
  // Still in a turn: a restart request ends the waits of the monitor and of a pause. The executor leaves before
  // serving it, and the request goes with it.
  const bool pending = !s.quit.load();
  if (pending) mm_.IntSetSlotRestart(slot, true);
  s.task.join();
  // Cleared only when it was set here, so a restart requested by someone else survives a quick
  // ending.
  if (pending) mm_.IntSetSlotRestart(slot, false);
}

void Producer::Reboot() {
  clock_.Sleep(std::chrono::nanoseconds(200));
  for (int slot = 0; slot < kSlots; slot++) {
    StopInterpreter(slot);
    (void)CreateInterpreter(slot, "main", shell::NewDialectShell(), settings::DefaultProfile.Get());
    // Slot 0 stays enabled; the others wait disabled, so GetNextSlot can offer them.
    if (slot > 0)
      if (auto ent = Top(slot)) ent->SetDisabled(true);
  }
}

void Producer::Run() {
  while (!runStop_.load(std::memory_order_relaxed)) {
    if (auto fl = files::Layer()) {
      // The flag is worked out anew on every pass, so a login or logout shows up within about half
      // a second. It is true without a connection or with an empty session.
      auto conn = api::CONN();
      fl->System.store(!conn || conn->Session().empty(), std::memory_order_relaxed);
    }
    clock_.Sleep(std::chrono::milliseconds(500));
    // CallEndRemotes merely raises this flag, so the work happens here on Run's task and needs Run
    // to be going. Requests made during one sleep end in a single EndRemotes.
    if (endRemotesNeeded_.exchange(false)) EndRemotes();
  }
}

void Producer::EndRemotes() {
  context_.store(0, std::memory_order_relaxed);
  (void)SetInputContext(0);
  for (int slot = 0; slot < kSlots; slot++) {
    auto ent = Innermost(slot);
    if (!ent) continue;
    // The deepest child is the one asked, since a remote session may be running below the slot's
    // own interpreter.
    if (ent->IsRemote()) ent->EndRemote();
    slots_[static_cast<size_t>(slot)].x.store(0);
    slots_[static_cast<size_t>(slot)].y.store(0);
  }
  for (int slot = 1; slot <= 7; slot++) mm_.IntSetActiveState(slot, 0);
  // Slot 0's screen and program belong to its executor: the work runs there, at its next turn.
  RunOnSlot(0, [](interfaces::Interpretable& ent) {
    ent.EndProgram();
    apple2helpers::TEXT40(ent);
    apple2helpers::Clearscreen(ent);
    // The slot's own language takes keys again, at its prompt.
    ent.SetNeedsPrompt(true);
  });
}

// Slot controls.

void Producer::StopTheWorld(int slot) {
  if (slot < 0 || slot >= kSlots) return;
  auto ent = Top(slot);
  if (!ent) return;
  // Pausing and disabling are separate states, and ResumeTheWorld undoes both along with the
  // active and layer states. A state added here needs its counterpart there.
  ent->StopTheWorld();
  ent->SetDisabled(true);
  mm_.IntSetActiveState(slot, 0);
  mm_.IntSetLayerState(slot, 0);
}

void Producer::ResumeTheWorld(int slot) {
  if (slot < 0 || slot >= kSlots) return;
  InterpretablePtr ent = Top(slot);
  // Waits for a slot that is still empty, up to 200 polls of 50 ms or ten seconds, and gives up
  // early when the producer is being destroyed.
  for (int n = 0; !ent && n < kControlPolls && !stopping_.load(); n++) {
    clock_.Sleep(kControlPoll);
    ent = Top(slot);
  }
  if (!ent) return;
  ent->ResumeTheWorld();
  ent->SetDisabled(false);
  mm_.IntSetActiveState(slot, 1);
  mm_.IntSetLayerState(slot, 1);
}

void Producer::InjectCommands(int slot, const std::string& text) {
  if (slot < 0 || slot >= kSlots) return;
  // Blocks the caller for half a second per character, so 20 characters take ten seconds. Decoding
  // first makes a multi-byte character one key press. On shutdown the rest of the text is dropped.
  for (char32_t ch : utils::DecodeUTF8(text)) {
    if (stopping_.load()) return;
    mm_.KeyBufferAdd(slot, ch);
    clock_.Sleep(std::chrono::milliseconds(500));
  }
}

void Producer::Halt(int slot) {
  if (slot < 0 || slot >= kSlots) return;
  auto ent = Top(slot);
  if (!ent) return;
  ent->Halt6502(0);
  (void)ent->Halt();
}

std::vector<uint8_t> Producer::Freeze(int slot) {
  if (slot < 0 || slot >= kSlots || !Top(slot)) return {};
  // Taken on the slot's task: the program, its stack and a Logo workspace change under a running program.
  struct Taken {
    std::atomic<bool> done{false}, wanted{true};
    std::vector<uint8_t> bytes;
    Bell bell;
  };
  // Shared by this call and the posted work, so work that runs after the caller gave up still
  // writes into live memory.
  auto taken = std::make_shared<Taken>();
  SnapshotOnSlot(slot, [taken, clock = &clock_](interfaces::Interpretable& ent) {
    // Work reached after the timeout skips the costly freeze. If the caller gives up once it is
    // past this test, it finishes and its bytes are discarded.
    if (!taken->wanted.load(std::memory_order_relaxed)) return;
    if (auto st = freeze::NewFreezeState(ent, false, clock)) taken->bytes = st->SaveToBytes();
    // The release store publishes bytes, which is no atomic itself; the waiter reads it only after
    // an acquire load sees done. A failed freeze also sets done and gives an empty result without
    // waiting out the limit.
    taken->done.store(true, std::memory_order_release);
    taken->bell.Ring();
  });
  // Bounded in the host's time: packing a slot takes that, whatever the slot's clock says.
  const auto until = std::chrono::steady_clock::now() + kSnapshotWait;
  for (;;) {
    // The mark is taken before done is tested: a ring that falls between the test and the sleep
    // then counts as newer than the mark and the wake-up is not missed.
    const uint32_t mark = taken->bell.Mark();
    if (taken->done.load(std::memory_order_acquire)) return std::move(taken->bytes);
    if (std::chrono::steady_clock::now() >= until || stopping_.load()) {
      taken->wanted.store(false, std::memory_order_relaxed);
      return {};
    }
    taken->bell.Sleep(clock_, mark, kControlPoll);
  }
}

}  // namespace kestrodyn::core
