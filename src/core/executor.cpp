// Slot 0's executor: its start, the turn loop, slot restarts with their start cases, and the crash handler.
#include <cstdlib>

#include "api/client.h"
#include "base/bell.h"
#include "base/clock.h"
#include "base/console.h"
#include "base/panic.h"
#include "base/thread_name.h"
#include "core/crash_report.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/hardware/apple2helpers/cpu.h"
#include "core/hardware/apple2helpers/monitor.h"
#include "core/hardware/apple2helpers/osd.h"
#include "core/hardware/diskii_functions.h"
#include "core/hardware/hardware_host.h"
#include "core/interfaces/interpretable.h"
#include "core/interfaces/presentable.h"
#include "core/interpreter/presenters.h"
#include "core/memory/memory_management_unit.h"
#include "core/memory/memory_map.h"
#include "core/producer.h"
#include "core/settings/settings.h"
#include "core/types/layer_record_mapped.h"
#include "core/types/text_buffer.h"
#include "disk/dsk_wrapper.h"
#include "filerecord/bug_report.h"
#include "filerecord/file_record.h"
#include "fmt/kfmt.h"
#include "freeze/freeze_state.h"
#include "mos6502/tick_task.h"
#include "utils/files.h"
#include "utils/gzip.h"

namespace kestrodyn::core {

namespace {

using types::EntityState;

// The address pureBoot starts the processor at, unless a "ram:" volume supplies its own.
constexpr int64_t kResetEntry = 0xFA62;
// waitStatement sleeps in steps of this length, so a break or restart that arrives during a
// statement's wait is noticed about one step later.
constexpr auto kStatementStep = std::chrono::microseconds(500);
// A slot at its prompt or paused sleeps on its bell, which keys, breaks, pauses, restarts and the slot's requests
// ring; the bound only limits how late an event that does not ring is seen. A test clock keeps the short step.
constexpr auto kIdleBound = std::chrono::milliseconds(50);
// Also the pause after a prompt turn that neither awaits a key nor has keys left to edit.
constexpr auto kIdleStep = std::chrono::milliseconds(5);

// Makes the present moment the zero point of the processor's pacing, for both the global tick
// count and its own cycle count. Called after the catalog, the monitor or a reset, so the time
// spent there lies outside the measured span.
void ResyncPacing(interfaces::Interpretable& ent) {
  auto& cpu = apple2helpers::GetCPU(ent);
  cpu.basecount = mos6502::count.load(std::memory_order_relaxed);
  cpu.startcycles = cpu.CycleCount;
}

// A "local:" volume names a file of the host: the volume without its prefixes.
std::string HostPath(std::string volume) {
  // Each search starts again at the front, so repeated prefixes all go: "local:local:/a.dsk"
  // becomes "/a.dsk". The text is removed wherever it stands, not just at the start.
  for (size_t at; (at = volume.find("local:")) != std::string::npos;) volume.erase(at, 6);
  return volume;
}

// Report times come from the producer's clock, so under a test clock they agree with the crash
// window, which is measured on the same clock.
filerecord::BugTime BugNow(Clock& clock) {
  return filerecord::BugTime(std::chrono::duration_cast<filerecord::BugTime::duration>(
      std::chrono::nanoseconds(clock.NowNanos())));
}

}  // namespace

// Does nothing while the slot's thread still runs. A thread that has set quit is finished apart
// from its return, so it is joined and replaced.
void Producer::startExecutor(int slot) {
  auto& s = slots_[static_cast<size_t>(slot)];
  if (s.task.joinable()) {
    if (!s.quit.load()) return;
    s.task.join();
  }
  // Both flags are cleared before the thread exists. A terminating flag left from the previous run
  // would end the new Executor loop before its first round.
  s.quit.store(false);
  s.terminating.store(false);
  s.task = std::jthread([this, slot] {
    NameThisThread("slot" + std::to_string(slot) + "-exec");
    // An exception leaving a thread's function would end the whole process, so the last catch is
    // here.
    try {
      Executor(slot);
    } catch (...) {
      kfmt::RPrintf("Executor of slot %d ended by a failure it could not capture\n", slot);
    }
    // Set last and on both paths, as it tells startExecutor that this thread may be joined and
    // replaced.
    slots_[static_cast<size_t>(slot)].quit.store(true);
  });
}

// Each round is one life of the slot's executor. runExecutor returns true for an orderly end,
// which leaves the loop; false means a crash, which is handled here before the next round starts a
// successor on the same thread.
void Producer::Executor(int slot) {
  auto& s = slots_[static_cast<size_t>(slot)];
  while (!stopping_.load() && !s.terminating.load()) {
    kfmt::Printf("-> Spawning executor for slot #%d\n", slot);
    bool expected = false;
    if (!s.threadActive.compare_exchange_strong(expected, true)) return;
    std::string failure, trace;
    if (runExecutor(slot, failure, trace)) return;
    // A failure while reporting must not cost the slot its successor, so it is logged and the loop
    // goes on.
    try {
      crashHandler(slot, failure, trace);
    } catch (...) {
      kfmt::RPrintf("The crash handler of slot %d failed as well\n", slot);
    }
    // The successor starts in the next round.
    s.threadActive.store(false, std::memory_order_relaxed);
  }
}

// Runs turns until the slot is no longer active, and reports a crash by returning false with
// failure and trace filled in. A turn first serves what others asked for (catalog, restart, posted
// work, snapshots, a pending state) and then takes one step chosen by the interpreter's state.
// Nothing is served in the middle of a step except snapshots during waitStatement, so a step that
// does not return holds up every request.
bool Producer::runExecutor(int slot, std::string& failure, std::string& trace) {
  try {
    auto top = Top(slot);
    if (!top) throw Panic("slot has no interpreter");
    // Slot 0 is held from its creation until here; the boot check runs once per process, but a producer that
    // follows a crashed one must still let its own slot 0 go.
    if (slot == 0 && !slot0Released_) {
      slot0Released_ = true;
      // BootCheck runs while the slot is still held, and ResumeTheWorld lets it go only
      // afterwards.
      auto inner = Innermost(slot);
      if (!settings::BootCheckDone.load()) {
        inner->BootCheck();
        settings::BootCheckDone.store(true);
      }
      inner->ResumeTheWorld();
    }
    executorStart(*top, slot);
    InterpretablePtr current = top;
    Bell& bell = mm_.SlotBell(slot);
    const auto idleFor = &clock_ == &SystemClock() ? std::chrono::nanoseconds(kIdleBound) : kIdleStep;
    while (active(slot)) {
      // Taken before anything is looked at: what rings after this ends the idle sleep below.
      const uint32_t mark = bell.Mark();
      if (mm_.IntGetSlotInterrupt(slot) && !current->IsRemote()) {
        if (auto present = interpreter::CatalogPresenter()) present(*current);
        // Cleared after the catalog returns, so a second request made while it was open is dropped
        // with the first instead of opening it again.
        mm_.IntSetSlotInterrupt(slot, false);
        ResyncPacing(*current);
      }
      if (mm_.IntGetSlotRestart(slot) && !current->IsRemote()) {
        // The catalog above may have been open for long, and the slot may have been told to end
        // meanwhile.
        if (!active(slot)) break;
        restartTurn(slot);
      }
      settings::VideoSuspended.store(false);
      // Looked up anew in each turn, because a restart replaces the slot's interpreter and a child
      // may have started or ended since the last turn.
      current = Innermost(slot);
      if (!current) throw Panic("slot has no interpreter");
      if (slots_[static_cast<size_t>(slot)].hasWork.load(std::memory_order_relaxed)) runSlotWork(slot, *current);
      ServeSnapshots(slot, *current);
      // The exchange takes the pending state out in one step, so it is applied once even if
      // another thread sets a new one at that moment.
      if (auto p = slots_[static_cast<size_t>(slot)].pstate.exchange(nullptr)) {
        kfmt::Printf("applying\n");
        (void)p->Apply("init", *current);
      }
      if (current->Is6502Executing()) {
        // One batch of processor cycles per turn. FE_OK goes straight to the next turn and
        // FE_SLEEP naps for a millisecond; any other response is offered to the monitor, and the
        // processor is halted with that response if the monitor declines it.
        const int64_t r = current->DoCycles6502();
        if (r == mos6502::FE_SLEEP) {
          clock_.Sleep(std::chrono::milliseconds(1));
        } else if (r != mos6502::FE_OK) {
          auto monitor = apple2helpers::NewMonitor(*current);
          if (!monitor->Invoke(static_cast<mos6502::FEResponse>(r))) current->Halt6502(r);
          ResyncPacing(*current);
        }
      } else if (current->GetState() == EntityState::PLAYING) {
        current->PlayBlocks(settings::VideoPlayFrames[slot].Get(), settings::VideoPlayBackwards[slot].load());
        // Emptied after playing, or ExecutorInit would play the same frames again at the next
        // restart.
        settings::VideoPlayFrames[slot].Set({});
      } else if (current->IsDisabled()) {
        kfmt::Printf("%d ", slot);
        // This sleep does not listen to the bell, so a slot that is enabled again may take up to
        // half a second to move.
        clock_.Sleep(std::chrono::milliseconds(500));
      } else if (current->IsPaused()) {
        // The mark was taken at the top of the turn, so a ring that came while the turn was
        // looking at its flags ends this sleep at once instead of being missed.
        bell.Sleep(clock_, mark, idleFor);
      } else if (current->IsWaitingForWorld()) {
        clock_.Sleep(std::chrono::milliseconds(1));
      } else if (current->IsRemote()) {
        clock_.Sleep(std::chrono::milliseconds(2));
      } else if (current->IsRunning()) {
        // Set before every statement, because a pure boot, a restore and the executor's start each
        // switch it off.
        settings::SlotZPEmu[slot].store(true);
        current->RunStatement();
        waitStatement(slot, *current);
      } else if (current->IsRunningDirect()) {
        settings::SlotZPEmu[slot].store(true);
        current->RunStatementDirect();
        waitStatement(slot, *current);
      } else {
        current->Interactive();
        // A prompt waiting for a key sleeps on the bell. One with keys still to edit goes round
        // without sleeping, so typed-ahead or pasted text is not slowed to one step per turn.
        if (current->AwaitsKey())
          bell.Sleep(clock_, mark, idleFor);
        else if (!current->HasKeysToEdit())
          clock_.Sleep(kIdleStep);
      }
    }
    return true;
  } catch (const std::exception& e) {
    trace = StackTrace();
    failure = e.what();
  } catch (...) {
    trace = StackTrace();
    failure = "unknown failure";
  }
  return false;
}

// Until the statement's time is over, or the slot is asked to restart, show its catalog or break, or to end. A
// break key the program does not take stays in the buffer: it must not end every wait.
void Producer::waitStatement(int slot, interfaces::Interpretable& ent) {
  // Read once. If the deadline has already passed, the loop body never runs and the next statement
  // follows immediately.
  const auto until = ent.GetWaitUntil();
  while (interfaces::TimePoint(std::chrono::nanoseconds(clock_.NowNanos())) < until) {
    // The requests are only looked at here, not cleared: returning early hands them to the turn
    // loop, which serves them.
    if (!active(slot) || mm_.IntGetSlotRestart(slot) || mm_.IntGetSlotInterrupt(slot) ||
        (ent.IsBreakable() && mm_.KeyBufferHasBreak(slot)))
      return;
    // A snapshot asked for during a long wait is served within about one step, while work from
    // RunOnSlot waits for the next turn.
    ServeSnapshots(slot, ent);
    clock_.Sleep(kStatementStep);
  }
}

// Prepares the screen and the start of a slot once per executor life, so it also runs for the
// successor after a crash, before that one's first turn.
void Producer::executorStart(interfaces::Interpretable& top, int slot) {
  auto& s = slots_[static_cast<size_t>(slot)];
  auto hud = apple2helpers::GETHUD(top, "TXT2");
  // A slot counts as pure booting when it has either a volume to boot or a state file to restore.
  settings::PBState[slot].store(!settings::PureBootVolume[slot].Get().empty() ||
                                !settings::PureBootRestoreState[slot].Get().empty());
  settings::SlotZPEmu[slot].store(false);
  top.SetMemory(int64_t{0x32}, 255);
  top.SetMemory(int64_t{0x33}, 255);
  apple2helpers::MODE40Preserve(top);
  apple2helpers::SetFGColor(top, 15);
  apple2helpers::SetBGColor(top, 0);
  apple2helpers::Clearscreen(top);
  hud->SetSubFormat(types::LayerSubFormat::Apple40x24);
  if (hud->Control) {
    hud->Control->FGColor = 15;
    hud->Control->BGColor = 0;
    hud->Control->ClearScreen();
  }
  top.PeripheralReset();
  const bool pureBoot = settings::PBState[slot].load();
  // Taken and cleared together, so the crash handler's request to skip the boot program holds for
  // one start only.
  const bool skipBoot = s.skipBoot;
  s.skipBoot = false;
  apple2helpers::MODE40(top);
  // Other slots, and slot 0 with a pure boot pending, start no program here.
  if (slot == 0 && !pureBoot) startSlotZero(top, skipBoot);
  for (int n = 0; n < 3; n++) mm_.IntSetPaddleButton(slot, n, 0);
  kfmt::Printf("At startslot mark for slot #%d\n", slot);
  kfmt::Printf("Pureboot state = %v\n", settings::PBState[slot].load());
  kfmt::Printf("volume in drive a is %s\n", settings::PureBootVolume[slot].Get());
}

// For work that may change the slot: it runs only between turns, never inside a statement's wait.
void Producer::RunOnSlot(int slot, std::function<void(interfaces::Interpretable&)> work) {
  postToSlot(slot, std::move(work), false);
}

// For work that only needs to see the slot: it is also served while a statement waits, so it must
// cope with a statement that is not yet over.
void Producer::SnapshotOnSlot(int slot, std::function<void(interfaces::Interpretable&)> work) {
  postToSlot(slot, std::move(work), true);
}

// A slot number out of range or an empty function is ignored. The call does not wait for queued
// work to run, so anything the function refers to must still exist when the slot gets to it.
void Producer::postToSlot(int slot, std::function<void(interfaces::Interpretable&)> work, bool snapshot) {
  if (slot < 0 || slot >= kSlots || !work) return;
  auto& s = slots_[static_cast<size_t>(slot)];
  if (!active(slot)) {
    // With no active executor nobody would empty the queue, so the work runs right here on the
    // caller's thread; it is dropped if the slot has no interpreter.
    if (auto ent = Innermost(slot)) work(*ent);
    return;
  }
  std::lock_guard lock(s.workMu);
  (snapshot ? s.snapshots : s.work).push_back(std::move(work));
  (snapshot ? s.hasSnapshots : s.hasWork).store(true, std::memory_order_relaxed);
  // Rung after the work and its flag are in place, so a slot woken from its idle sleep finds them
  // in that turn.
  mm_.SlotBell(slot).Ring();
}

void Producer::ServeSnapshots(int slot, interfaces::Interpretable& ent) {
  if (slot < 0 || slot >= kSlots) return;
  auto& s = slots_[static_cast<size_t>(slot)];
  // Checked without the lock because this is called on every step of a wait. Reading an old value
  // only delays the work to a later call.
  if (!s.hasSnapshots.load(std::memory_order_relaxed)) return;
  std::vector<std::function<void(interfaces::Interpretable&)>> work;
  {
    std::lock_guard lock(s.workMu);
    // The list is swapped out under the lock and run after it is released, so a function may post
    // more work without a deadlock. What it posts goes into the fresh list and waits for the next
    // call.
    work.swap(s.snapshots);
    s.hasSnapshots.store(false, std::memory_order_relaxed);
  }
  for (auto& w : work) w(ent);
}

void Producer::runSlotWork(int slot, interfaces::Interpretable& ent) {
  auto& s = slots_[static_cast<size_t>(slot)];
  std::vector<std::function<void(interfaces::Interpretable&)>> work;
  {
    std::lock_guard lock(s.workMu);
    // Swapped out under the lock as for snapshots: work that posts itself again runs in the next
    // turn, not in an endless loop within this one.
    work.swap(s.work);
    s.hasWork.store(false, std::memory_order_relaxed);
  }
  for (auto& w : work) w(ent);
}

// Runs a whole restart within one turn: the state is read first, then ResetSlot stops what runs,
// and RestartInterpreter clears the slot and starts the new case.
void Producer::restartTurn(int slot) {
  auto& s = slots_[static_cast<size_t>(slot)];
  // A state that cannot be restored is found out before anything of the slot changes: the slot runs on as it was.
  auto restore = takeRestore(slot);
  if (!restore) {
    // Without this the failed restart would be tried again in every turn. takeRestore has already
    // emptied the setting it read, so the next restart does not meet the same bad state.
    mm_.IntSetSlotRestart(slot, false);
    if (auto ent = Innermost(slot)) apple2helpers::OSDNotice(*ent, "Restore failed: " + restore.Err().Text());
    return;
  }
  s.restore = std::move(*restore);
  if (auto ent = Innermost(slot)) {
    if (ent->IsRecordingVideo()) ent->StopRecordingHard();
    apple2helpers::BeepReset(*ent);
  }
  settings::VideoSuspended.store(true);
  kfmt::Println("restart");
  // Cleared before the new start, not after it: startSlotZero may ask for another restart to boot
  // a start disk, and that request must last until the next turn.
  mm_.IntSetSlotRestart(slot, false);
  ResetSlot(slot);
  RestartInterpreter(slot);
  // A restart that continued or played back instead leaves no state for a later one.
  s.restore.reset();
  auto ent = Innermost(slot);
  if (!ent) return;
  ent->PeripheralReset();
  kfmt::Printf("After init call state is %s\n", types::String(ent->GetState()));
  ResyncPacing(*ent);
  mm_.SlotReset(slot);
  apple2helpers::BeepReset(*ent);
}

void Producer::ResetSlot(int slot) {
  auto ent = Innermost(slot);
  // Starts at the innermost interpreter and climbs through the parents, halting each one and
  // cutting its child, until the top stands alone. The limit of 64 ends the walk even if the
  // parent links form a ring.
  for (int depth = 0; ent && depth < 64; depth++) {
    if (ent->IsRecordingVideo()) ent->StopRecording();
    (void)ent->Halt();
    ent->Halt6502(0);
    ent->SetChild(nullptr);
    ent = ent->GetParent();
  }
  // Keys typed for what ran before the reset are not for what starts after it.
  mm_.KeyBufferEmpty(slot);
  auto top = Top(slot);
  if (!top) return;
  apple2helpers::TrashCPU(*top);
  top->SetSpec("");
  (void)top->LoadSpec(settings::DefaultProfile.Get());
  top->PeripheralReset();
  CreateInterpreterInSlot(slot, "run /boot/boot", true);
}

void Producer::clearSlot(interfaces::Interpretable& ent, int slot) {
  mm_.Zero(slot);
  // A processor that is to continue keeps its profile, registers, block mapping and screen, which
  // the steps below would reset. The flag is only read here; ExecutorInit clears it when it
  // resumes the processor.
  if (settings::SlotRestartContinueCPU[slot].load()) return;
  ent.SetSpec("");
  (void)ent.LoadSpec(settings::DefaultProfile.Get());
  apple2helpers::GetCPU(ent).Reset();
  ResyncPacing(ent);
  mm_.BlockMapper(slot).Reset(false);
  mm_.IntSetLED0(slot, 0);
  mm_.IntSetLED1(slot, 0);
  apple2helpers::MonitorPanel(ent, false);
  apple2helpers::TextHideCursor(ent);
  apple2helpers::SetFGColor(ent, 15);
  apple2helpers::SetBGColor(ent, 0);
  apple2helpers::Clearscreen(ent);
}

// Clears the slot and lets ExecutorInit choose how it starts. An invalid slot number or a slot
// without an interpreter is left alone.
void Producer::RestartInterpreter(int64_t slotid) {
  if (slotid < 0 || slotid >= kSlots) return;
  const int slot = static_cast<int>(slotid);
  kfmt::Printf("########### SLOT %d RESTART IN PROGRESS ###########\n", slot);
  auto ent = Top(slot);
  if (!ent) return;
  const auto& s = slots_[static_cast<size_t>(slot)];
  // A state kept in memory restores over the slot's memory as it is.
  if (!(s.restore && s.restoreFromBytes)) clearSlot(*ent, slot);
  ent->SetDisabled(false);
  mm_.IntSetActiveState(slot, 1);
  mm_.IntSetLayerState(slot, 1);
  ent->ResumeTheWorld();
  settings::FrameSkip.store(settings::DefaultFrameSkip.load());
  kfmt::Printf("########### SLOT %d RESTART IS COMPLETE ###########\n", slot);
  // True means that ExecutorInit has dealt with the start. Otherwise slot 0 falls back to the boot
  // program or the prompt, and any other slot stays with its fresh interpreter.
  if (ExecutorInit(slot) || slot != 0) return;
  apple2helpers::MODE40(*ent);
  startSlotZero(*ent, false);
}

// Tries three starts in order: a disk given at start, the boot program, and the plain prompt. The
// prompt is what remains when offline, when no boot program is present, or when repeated crashes
// have ruled it out.
void Producer::startSlotZero(interfaces::Interpretable& ent, bool skipBoot) {
  if (takeSplashDisks()) {
    // The disk given at start boots as one found by the boot program would: through a restart.
    mm_.IntSetSlotRestart(0, true);
  } else if (!settings::Offline.load() && !skipBoot && BootProgramPresent()) {
    (void)ent.Bootstrap("fp", true);
    ent.Parse(kBootText);
    kfmt::Println("STARTING MENU", types::String(ent.GetState()));
  } else {
    (void)ent.Bootstrap("fp", false);
    // The user is told only about a boot skipped for crashes; being offline or having no boot
    // program leads to the same prompt without a message.
    if (skipBoot) {
      ent.PutStr("The boot program was skipped: it failed " + std::to_string(kCrashLimit) + " times in " +
                 std::to_string(std::chrono::seconds(kCrashWindow).count()) + " seconds.\r\n");
      ent.SetNeedsPrompt(true);
    }
  }
}

// Moves the start disks into slot 0's boot settings. The result is true only for a first disk: a
// second one alone is still moved, but asks for no restart.
bool Producer::takeSplashDisks() {
  const std::string disk1 = settings::SplashDisk.Get(), disk2 = settings::SplashDisk2.Get();
  if (disk1.empty() && disk2.empty()) return false;
  settings::PureBootVolume[0].Set(disk1);
  settings::PureBootVolume2[0].Set(disk2);
  // Emptied so that a later start of slot 0, such as after a crash, does not insert the same disks
  // again.
  settings::SplashDisk.Set("");
  settings::SplashDisk2.Set("");
  return !disk1.empty();
}

void Producer::autoLive(interfaces::Interpretable& ent) {
  if (settings::AutoLiveRecording()) ent.StartRecording("");
}

// Tries the start cases in a fixed order: continuing the processor, playing back video, restoring
// a state, then booting a volume. The first that applies wins. Returns false when none does,
// leaving the start to RestartInterpreter.
bool Producer::ExecutorInit(int slot) {
  auto ent = Innermost(slot);
  if (!ent) return false;
  // A function because it is asked twice: takeRestore empties a restore setting, which can change
  // the answer.
  const auto pbFromSettings = [slot] {
    return !settings::PureBootVolume[slot].Get().empty() || !settings::PureBootRestoreState[slot].Get().empty();
  };
  settings::PBState[slot].store(pbFromSettings());

  if (settings::SlotRestartContinueCPU[slot].load()) {
    kfmt::Println("SOFT RESUME IN PROGRESS");
    // Good for one restart; left set, it would make every later restart resume the processor too.
    settings::SlotRestartContinueCPU[slot].store(false);
    apple2helpers::GetCPU(*ent).Halted = false;
    settings::VideoRecordFrames[slot].Set({});
    ent->SetState(EntityState::EXEC6502);
    autoLive(*ent);
    return true;
  }

  if (auto frames = settings::VideoPlayFrames[slot].Get(); !frames.empty()) {
    kfmt::Println("Playback...");
    ent->PlayBlocks(frames, settings::VideoPlayBackwards[slot].load());
    settings::VideoPlayFrames[slot].Set({});
    autoLive(*ent);
    return true;
  }

  // The state the restart turn read and checked; one asked for without that turn is read here, after the reset.
  std::shared_ptr<freeze::FreezeState> st = std::exchange(slots_[static_cast<size_t>(slot)].restore, nullptr);
  std::string failedRestore;
  if (!st) {
    auto taken = takeRestore(slot);
    if (!taken) failedRestore = "Restore failed: " + taken.Err().Text();
    if (taken) st = std::move(*taken);
    // The file name is gone from the settings by now, so this is true only if a boot volume is
    // set. A failed restore therefore falls back to booting that volume, or else to the ordinary
    // start.
    settings::PBState[slot].store(pbFromSettings());
  }
  if (st) {
    apple2helpers::OSDPanel(*ent, false);
    settings::AudioPacketReverse[slot].store(false);
    settings::VideoRecordFrames[slot].Set({});
    if (Error err = st->Apply(*ent)) {
      failedRestore = "Restore failed: " + err.Text();
      // Dropping the state sends the code below down the path of a slot that had none, and the
      // reason is kept to be shown once that start is done.
      st.reset();
    }
  }
  if (st) {
    kfmt::Println("OK");
    // Empty when the state came from memory; PureBootRestored then keeps its earlier value.
    const std::string& file = slots_[static_cast<size_t>(slot)].restoreFile;
    if (!file.empty()) settings::PureBootRestored[slot].Set(file);
    settings::SlotZPEmu[slot].store(false);
    // A state saved in a language comes back in it, with its run state and the line editor taking keys; one
    // saved while machine code ran goes on with the processor.
    settings::PBState[slot].store(!st->OMode);
    if (!st->OMode) ent->SetState(EntityState::EXEC6502);
    // The reset before the restore held slot 0's break key back as for the boot program; a program the user
    // ran and saved stops on Ctrl+C as it did before the save.
    else ent->SetBreakable(true);
    autoLive(*ent);
    return true;
  }

  if (!settings::PBState[slot].load()) {
    if (!failedRestore.empty()) apple2helpers::OSDNotice(*ent, failedRestore);
    autoLive(*ent);
    return false;
  }
  // A boot that fails has already left the slot at a prompt with the reason on it, so true is
  // returned either way and slot 0's boot program does not start over that message.
  pureBoot(*ent, slot);
  // Shown after pureBoot, which switches the OSD panel off.
  if (!failedRestore.empty()) apple2helpers::OSDNotice(*ent, failedRestore);
  autoLive(*ent);
  return true;
}

// Has three outcomes: a null pointer when no state is asked for, an error when one cannot be
// loaded or fails its check, or a state ready to apply. Nothing of the running slot changes here.
// A file takes precedence over bytes, and if both are set the bytes stay for a later restart.
Result<std::shared_ptr<freeze::FreezeState>> Producer::takeRestore(int slot) {
  const std::string file = settings::PureBootRestoreState[slot].Get();
  const settings::Bytes bin = settings::PureBootRestoreStateBin[slot].Get();
  auto& s = slots_[static_cast<size_t>(slot)];
  // Stored even when empty, so ExecutorInit cannot report the name of an earlier restore.
  s.restoreFile = file;
  if (file.empty() && bin.empty()) return std::shared_ptr<freeze::FreezeState>{};
  kfmt::Println("In pureboot restore...");
  auto st = std::make_shared<freeze::FreezeState>(freeze::NewEmptyState(&clock_));
  Error err;
  // Describes the latest load and is not reset when there is none, which is why RestartInterpreter
  // also tests that a state is held.
  s.restoreFromBytes = file.empty();
  if (!file.empty()) {
    kfmt::Printf("Restoring STATE from file %s\n", file);
    err = st->LoadFromFile(file);
    // Emptied before the result is looked at, so a file that cannot be loaded is tried once and
    // not at every restart.
    settings::PureBootRestoreState[slot].Set("");
  } else {
    kfmt::Printf("Restoring STATE from ram\n");
    err = st->LoadFromBytes(bin);
    settings::PureBootRestoreStateBin[slot].Set({});
  }
  if (!err) err = st->Check();
  if (err) return err;
  return st;
}

// Returns a bare reason, since pureBoot puts the action and the file name in front. The image is
// inserted under the full volume name, "local:" included.
Error Producer::insertLocalDisk(hardware::HardwareHost& host, int drive, const std::string& volume, bool wp) {
  const std::string path = HostPath(volume);
  auto data = utils::ReadBinaryFile(path, disk::kMaxImageBytes);
  if (!data) {
    // The reason without the operation and path it repeats.
    std::string why = data.Err().Text();
    // For the path "/a/b.dsk", a text like "open /a/b.dsk: no such file" has the path at 5, so 5 +
    // 8 + 2 = 15 characters go and "no such file" is left. A text without the path stays whole.
    if (const size_t at = why.find(path + ": "); at != std::string::npos) why.erase(0, at + path.size() + 2);
    return Error(why);
  }
  if (data->empty()) return Error("the file is empty");
  if (!hardware::DiskInsertBin(host, drive, std::move(*data), volume, wp)) return Error("not a disk image");
  return {};
}

// Starts the processor on a volume: finds the start address, fills the drives, sets the memory
// blocks, then runs. A first drive that cannot be filled ends the boot; trouble with the second
// only gives a notice.
void Producer::pureBoot(interfaces::Interpretable& ent, int slot) {
  apple2helpers::MODE40Preserve(ent);
  kfmt::Println("In pureboot init...");
  apple2helpers::OSDPanel(ent, false);
  settings::SlotZPEmu[slot].store(false);
  const std::string volume = settings::PureBootVolume[slot].Get();
  int64_t start = kResetEntry;
  std::string problem;
  if (volume.starts_with("ram:")) {
    // The text after the four characters of "ram:" is the address. No disk is inserted on this
    // path, not even a second one that is set.
    start = ParseBootAddress(volume.substr(4));
    kfmt::Printf("Using custom boot address $%.4x\n", start);
  } else if (auto* host = dynamic_cast<hardware::HardwareHost*>(&ent)) {
    const std::string volumes[2] = {volume, settings::PureBootVolume2[slot].Get()};
    const bool wps[2] = {settings::PureBootVolumeWP[slot].load(), settings::PureBootVolumeWP2[slot].load()};
    for (int drive = 0; drive < 2; drive++) {
      const std::string& v = volumes[drive];
      // An empty first drive is not an error: the boot goes on with whatever the second holds.
      if (v.empty()) continue;
      Error err;
      if (v.starts_with("local:")) {
        err = insertLocalDisk(*host, drive, v, wps[drive]);
      } else if (!hardware::DiskInsert(*host, drive, v, wps[drive])) {
        err = Error("not found or not a disk image");
      }
      if (!err) continue;
      const std::string name = v.starts_with("local:") ? HostPath(v) : v;
      if (drive == 0) {
        bootFailed(ent, slot, "Cannot boot " + name + ": " + err.Text());
        return;
      }
      problem = "Cannot insert " + name + ": " + err.Text();
    }
  }
  auto& unit = mm_.BlockMapper(slot);
  unit.DisableBlocks({"apple2iozeropage"});
  // Applied after the line above, so a bank named in the setting is enabled even if that line has
  // just switched it off.
  if (auto banks = settings::PureBootBanks.Get(); !banks.empty()) unit.EnableBlocks(banks);
  mm_.IntSetProcessorState(slot, 1);
  ent.Start6502(start, 0, 0, 0, 0x80, 0x1FF);
  if (!problem.empty()) apple2helpers::OSDNotice(ent, problem);
}

// Puts the slot back into the language with the reason on screen. Both volumes are forgotten, so
// the next restart does not run into the same failure.
void Producer::bootFailed(interfaces::Interpretable& ent, int slot, const std::string& why) {
  ProcessLog(why);
  settings::PBState[slot].store(false);
  settings::PureBootVolume[slot].Set("");
  settings::PureBootVolume2[slot].Set("");
  apple2helpers::MODE40(ent);
  (void)ent.Bootstrap("fp", false);
  ent.PutStr(why + "\r\n");
  ent.SetNeedsPrompt(true);
}

void Producer::crashHandler(int slot, const std::string& failure, const std::string& trace) {
  (void)utils::WriteBinaryFile("stackdump.txt",
                               std::span(reinterpret_cast<const uint8_t*>(trace.data()), trace.size()));
  auto& s = slots_[static_cast<size_t>(slot)];
  const int64_t now = clock_.NowNanos();
  const int64_t window = std::chrono::nanoseconds(kCrashWindow).count();
  while (!s.crashes.empty() && now - s.crashes.front() >= window) s.crashes.pop_front();
  // Crashes a full window old are dropped before this one is added. With a window of 60 seconds,
  // crashes at 0, 30 and 60 count as two, because the first is exactly 60 seconds old.
  s.crashes.push_back(now);
  const int recent = static_cast<int>(s.crashes.size());
  // Decided before the report is built, so it reaches the next executorStart even if something
  // further down throws.
  s.skipBoot = recent >= kCrashLimit;

  auto ent = Innermost(slot);
  if (!ent) return;
  // Frozen before the message is shown, so the attached state is that of the crash without the
  // message.
  auto frozen = ent->FreezeBytes();
  ent->SystemMessage(kCrashMessage);

  filerecord::BugReport r;
  r.Type = filerecord::BugTypeBug;
  r.Summary = "System crashed";
  r.Body = "\n\tSystem crash  occurred in Slot#" + std::to_string(slot) + "\n\t" + failure +
           "\n\n\tStack trace:\n\t" + trace + "\n\t\t";
  const auto created = BugNow(clock_);
  if (frozen)
    r.Attachments.push_back(
        filerecord::BugAttachment{.Name = "Compressed Runstate", .Content = utils::GZIPBytes(*frozen), .Created = created});
  r.Comments.push_back(filerecord::BugComment{
      .User = "system", .Content = "Logged automatically by runtime system.", .Created = created});
  auto conn = api::CONN();
  if (conn) r.Creator = conn->Username();
  const auto& record = ent->GetFileRecord();
  r.Filename = record.FileName;
  r.Filepath = record.FilePath;
  r.Created = created;
  // Names the program when the interpreter knows its file; otherwise the general summary stays.
  if (!r.Filename.empty()) r.Summary = "Program crash: " + r.Filepath + "/" + r.Filename;
  // Printed ahead of the limit below, so a crash that is not filed still appears in the log.
  kfmt::RPrintln(r.Body);
  // One step later than skipBoot: the crash that reaches the limit is still reported while the
  // next start already skips the boot program, and only those beyond it go unreported.
  if (recent > kCrashLimit) {
    kfmt::RPrintf("Slot %d crashed %d times within a minute: not reported\n", slot, recent);
    return;
  }
  (void)FileCrashReport(r, clock_);
}

}  // namespace kestrodyn::core
