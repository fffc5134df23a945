// Producable: the interface of the producer that owns the ten slots' interpreters, runs them and passes
// messages and work between them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "base/error.h"
#include "core/interfaces/infernal_message.h"
#include "core/interfaces/wall_clock.h"

namespace kestrodyn::interfaces {

class Dialecter;
class Interpretable;
class Presentable;

// The owner of the ten slots' interpreters.
class Producable {
 public:
  static constexpr int kSlots = 10;

  virtual ~Producable() = default;

  virtual void Broadcast(const InfernalMessage& msg) = 0;
  virtual void CallEndRemotes() = 0;
  virtual Result<std::shared_ptr<Interpretable>> CreateInterpreter(int64_t slot, const std::string& name,
                                                                   std::shared_ptr<Dialecter> dia,
                                                                   const std::string& spec) = 0;
  virtual void DropInterpreter(int64_t slotid) = 0;
  virtual std::pair<int64_t, Duration> Execute() = 0;
  virtual int64_t GetContext() = 0;
  // One per slot, none where a slot has no interpreter.
  virtual std::array<std::shared_ptr<Interpretable>, kSlots> GetInterpreters() = 0;
  virtual std::function<void(int64_t)> GetMemoryCallback(int64_t index) = 0;
  virtual std::pair<int64_t, Duration> GetMinWait() = 0;
  virtual int64_t GetNextSlot() = 0;
  virtual int64_t GetNumInterpreters() = 0;
  virtual bool HasRunningInterpreters() = 0;
  virtual bool HasUnblockedInterpreters() = 0;
  virtual void Parse(const std::string& text) = 0;
  virtual void Post(int64_t index) = 0;
  virtual void Reboot() = 0;
  virtual void RestartInterpreter(int64_t slotid) = 0;
  // Work for the slot's own task, run at its executor's next turn with the slot's deepest interpreter; a slot
  // without an executor has no task of its own, and the work runs on the caller at once.
  virtual void RunOnSlot(int slot, std::function<void(Interpretable&)> work) = 0;
  // Work that only reads the slot (a save state, a share snapshot): run on the slot's own task at its next turn,
  // or sooner while a statement there waits (for a key, a pause, a reporter's calls), when nothing the work reads
  // changes. A producer without such waits runs it as other work.
  virtual void SnapshotOnSlot(int slot, std::function<void(Interpretable&)> work) { RunOnSlot(slot, std::move(work)); }
  // Runs the snapshot work waiting for the slot; the slot's task calls it between its turns and inside those waits.
  virtual void ServeSnapshots(int /*slot*/, Interpretable& /*ent*/) {}
  virtual void Run() = 0;
  virtual void Select(int64_t slot) = 0;
  virtual Error SetContext(int64_t context) = 0;
  virtual Error SetInputContext(int64_t context) = 0;
  virtual void SetMasterLayerPos(int64_t index, double x, double y) = 0;
  virtual void SetNeedsPrompt(bool needs) = 0;
  virtual void SetPState(int64_t index, std::shared_ptr<Presentable> p) = 0;
  virtual void Stop() = 0;
};

}  // namespace kestrodyn::interfaces
