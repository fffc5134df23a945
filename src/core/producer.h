// The slot producer: the owner of the ten slots' interpreters, the shown and the input slot, slot 0's executor
// task with its crash recovery, slot restarts and the slot controls that slot sharing uses.
//
//   auto p = core::NewProducer(nullptr, core::kBootText);   // its own memory map; slot 0 paused, then booted
//   p->SetNeedsPrompt(true);
//   std::jthread backEnd([&] { p->Run(); });               // the service/file-mode loop; p->StopRun() ends it
//   p->Select(3);                                          // slot 3 shown and given input (no executor)
//   mm.Share(0, p, 8580);                                  // the producer is the slots' ShareControl
//
// Every slot starts in a shell of its own. Only slot 0 gets an executor: it runs one turn at a time (one statement,
// one 6502 slice, one line-editor poll) and, when a turn fails, captures the crash, shows it, reports it and starts
// again. Destroying the producer ends and joins the executor before the interpreters and memory map go.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/atomic_callback.h"
#include "base/error.h"
#include "core/interfaces/producable.h"
#include "core/memory/share_control.h"

namespace kestrodyn {
class Clock;
}
namespace kestrodyn::memory {
class MemoryMap;
}
namespace kestrodyn::hardware {
class HardwareHost;
}
namespace kestrodyn::freeze {
struct FreezeState;
}

namespace kestrodyn::core {

using InterpretablePtr = std::shared_ptr<interfaces::Interpretable>;

inline constexpr int kSlots = interfaces::Producable::kSlots;
// The boot text of slot 0.
inline constexpr const char* kBootText = "run \"/boot/boot\"";
// What slots 1 to 9 run at creation.
inline constexpr const char* kPromptLine = "display \"Type cat for files, or logo, fp or int\"";
inline constexpr const char* kCrashMessage = "An exception has occurred - capturing then restarting";
// The crash report's stack trace is cut to this many bytes.
inline constexpr size_t kMaxStackTrace = 8192;

// A slot's offset on the screen, read by the renderer.
struct LayerPosMod {
  double XPercent = 0, YPercent = 0;
};

class Producer final : public interfaces::Producable,
                       public memory::ShareControl,
                       public std::enable_shared_from_this<Producer> {
 public:
  // A boot program that crashes this often within the window is skipped, and further crashes in the window go
  // unreported.
  static constexpr int kCrashLimit = 3;
  static constexpr auto kCrashWindow = std::chrono::seconds(60);
  // The slot controls give up waiting for a slot's interpreter after this long.
  static constexpr auto kControlPoll = std::chrono::milliseconds(50);
  static constexpr int kControlPolls = 200;
  // A share snapshot waits this long, in the host's time, for the slot's task to take it; a slot busy in one long
  // turn sends none.
  static constexpr auto kSnapshotWait = std::chrono::seconds(2);

  // Use NewProducer: the slots are made once the object is owned.
  Producer(std::unique_ptr<memory::MemoryMap> owned, memory::MemoryMap* shared, Clock& clock);
  ~Producer() override;
  Producer(const Producer&) = delete;
  Producer& operator=(const Producer&) = delete;

  // Producable.
  void Broadcast(const interfaces::InfernalMessage&) override {}
  void CallEndRemotes() override { endRemotesNeeded_.store(true, std::memory_order_relaxed); }
  Result<std::shared_ptr<interfaces::Interpretable>> CreateInterpreter(int64_t slot, const std::string& name,
                                                                       std::shared_ptr<interfaces::Dialecter> dia,
                                                                       const std::string& spec) override;
  void DropInterpreter(int64_t slotid) override;
  std::pair<int64_t, interfaces::Duration> Execute() override { return {0, interfaces::Duration{}}; }
  int64_t GetContext() override { return context_.load(std::memory_order_relaxed); }
  std::array<std::shared_ptr<interfaces::Interpretable>, kSlots> GetInterpreters() override;
  std::function<void(int64_t)> GetMemoryCallback(int64_t index) override;
  std::pair<int64_t, interfaces::Duration> GetMinWait() override;
  int64_t GetNextSlot() override;
  int64_t GetNumInterpreters() override { return kSlots; }
  bool HasRunningInterpreters() override;
  bool HasUnblockedInterpreters() override;
  void Parse(const std::string& text) override;
  void Post(int64_t index) override;
  void Reboot() override;
  void RestartInterpreter(int64_t slotid) override;
  void Run() override;
  void Select(int64_t slot) override;
  Error SetContext(int64_t context) override;
  Error SetInputContext(int64_t context) override;
  void SetMasterLayerPos(int64_t index, double x, double y) override;
  void SetNeedsPrompt(bool needs) override { needsPrompt_.store(needs, std::memory_order_relaxed); }
  void SetPState(int64_t index, std::shared_ptr<interfaces::Presentable> p) override;
  void Stop() override;

  // ShareControl: the slot controls of slot sharing.
  std::vector<uint8_t> Freeze(int slot) override;
  void Halt(int slot) override;
  void InjectCommands(int slot, const std::string& text) override;
  void ResumeTheWorld(int slot) override;
  void StopTheWorld(int slot) override;

  void RunOnSlot(int slot, std::function<void(interfaces::Interpretable&)> work) override;
  void SnapshotOnSlot(int slot, std::function<void(interfaces::Interpretable&)> work) override;
  void ServeSnapshots(int slot, interfaces::Interpretable& ent) override;

  std::shared_ptr<interfaces::Presentable> GetPState(int64_t slot);
  void SetPostCallback(int64_t slot, std::function<void(int64_t)> callback);
  void CreateInterpreterInSlot(int slot, const std::string& bootText, bool reuse);
  void ResetSlot(int slot);
  // Ends the slot's executor at its next turn without waiting for it.
  void StopInterpreter(int slot);
  // Ends the slot's executor and waits for it, bounded.
  void TerminateSlot(int slot);
  void EndRemotes();
  // Runs executors of the slot on the calling task until the slot's executor is ended; a crashed executor is
  // followed by a new one.
  void Executor(int slot);
  // The start of a slot after a restart: true when it continued, played back, restored or booted the slot, false
  // when the slot is left to start its language.
  bool ExecutorInit(int slot);
  // Ends Run at its next turn.
  void StopRun() { runStop_.store(true, std::memory_order_relaxed); }

  int64_t GetInputContext() const { return inputContext_.load(std::memory_order_relaxed); }
  bool NeedsPrompt() const { return needsPrompt_.load(std::memory_order_relaxed); }
  bool ThreadActive(int slot) const;
  LayerPosMod GetMasterLayerPos(int slot) const;
  // Whether the front end must redraw the slot's text layers; the flag is cleared.
  bool TakeForceUpdate(int slot);
  memory::MemoryMap& AddressSpace() { return mm_; }
  Clock& GetClock() { return clock_; }
  // The slot's top-level interpreter and the deepest child below it; none when the slot is empty.
  InterpretablePtr Top(int slot) const;
  InterpretablePtr Innermost(int slot) const;

  // Builds the ten slots and starts slot 0's executor; called once by NewProducer.
  void Start(const std::string& bootText);

 private:
  struct SlotState {
    std::atomic<std::shared_ptr<interfaces::Interpretable>> interpreter;
    std::atomic<bool> threadActive{false};
    std::atomic<bool> terminating{false};
    std::atomic<bool> quit{false};  // the executor task has ended
    AtomicCallback<void(int64_t)> postCallback;
    std::atomic<double> x{0}, y{0};
    std::atomic<bool> forceUpdate{false};
    std::atomic<std::shared_ptr<interfaces::Presentable>> pstate;
    std::mutex workMu;
    std::vector<std::function<void(interfaces::Interpretable&)>> work;
    std::atomic<bool> hasWork{false};
    // Work that only reads the slot, under workMu as well.
    std::vector<std::function<void(interfaces::Interpretable&)>> snapshots;
    std::atomic<bool> hasSnapshots{false};
    // Only the slot's executor touches these.
    std::deque<int64_t> crashes;
    bool skipBoot = false;
    // The save state a restart restores, read and checked before the restart changed anything.
    std::shared_ptr<freeze::FreezeState> restore;
    bool restoreFromBytes = false;
    // The file it was read from; empty for one read from bytes.
    std::string restoreFile;
    std::jthread task;
  };

  void startExecutor(int slot);
  // One executor: its start and turns; false when it failed, with the failure and stack trace.
  bool runExecutor(int slot, std::string& failure, std::string& trace);
  void executorStart(interfaces::Interpretable& top, int slot);
  void restartTurn(int slot);
  // The save state the slot's restore settings name, read and checked, the settings cleared; none when no
  // restore is asked for. An error says why the state cannot be restored.
  Result<std::shared_ptr<freeze::FreezeState>> takeRestore(int slot);
  void runSlotWork(int slot, interfaces::Interpretable& ent);
  // Work for the slot's task (a snapshot's runs in its waits too), or at once when it has no task.
  void postToSlot(int slot, std::function<void(interfaces::Interpretable&)> work, bool snapshot);
  void waitStatement(int slot, interfaces::Interpretable& ent);
  void crashHandler(int slot, const std::string& failure, const std::string& trace);
  // Step 2 of a restart: the slot's memory and machine back to their start.
  void clearSlot(interfaces::Interpretable& ent, int slot);
  void pureBoot(interfaces::Interpretable& ent, int slot);
  // A drive-1 disk that cannot boot: the reason on the slot's screen and on standard error, and the slot in
  // Applesoft without disks.
  void bootFailed(interfaces::Interpretable& ent, int slot, const std::string& why);
  Error insertLocalDisk(hardware::HardwareHost& host, int drive, const std::string& volume, bool wp);
  // Slot 0 started without a pure boot: the disk given at start boots through a restart; else the boot program
  // runs (online, unless skipped), or Applesoft starts at its prompt.
  void startSlotZero(interfaces::Interpretable& ent, bool skipBoot);
  // Moves the disks given at start into slot 0's boot volumes; true when drive 1 has one to boot.
  bool takeSplashDisks();
  void autoLive(interfaces::Interpretable& ent);
  bool active(int slot) const;

  std::unique_ptr<memory::MemoryMap> owned_;
  memory::MemoryMap& mm_;
  Clock& clock_;
  std::atomic<int64_t> context_{0};
  std::atomic<int64_t> inputContext_{0};
  std::atomic<bool> needsPrompt_{false};
  std::atomic<bool> endRemotesNeeded_{false};
  std::atomic<bool> runStop_{false};
  std::atomic<bool> stopping_{false};
  // Slot 0's executor's own: whether it has let go of the slot held at creation.
  bool slot0Released_ = false;
  // Last: the executor tasks end before the interpreters and the memory map go.
  std::array<SlotState, kSlots> slots_;
};

// Whether the file layer serves the boot program that kBootText runs.
bool BootProgramPresent();

// The producer over the memory map, or over a new one of its own when none is given. Registers the "shell" and
// "fp" languages when nobody has yet.
std::shared_ptr<Producer> NewProducer(memory::MemoryMap* mm, const std::string& bootText, Clock* clock = nullptr);

// The slot of a slot number: reduced into 0-9, negative numbers included.
int SlotOf(int64_t n);

// A boot address: "0x" hexadecimal, a leading 0 octal, else decimal; 0 for text that is no number.
int64_t ParseBootAddress(const std::string& text);

}  // namespace kestrodyn::core
