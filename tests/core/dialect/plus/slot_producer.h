// A producer of the test's own for the extension commands: the slots' interpreters as the test sets them, and what
// was asked of it in order; work for a slot runs at once.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/interfaces/producable.h"

namespace kestrodyn::plus::testing {

// Stands in for the producer behind the slot commands. A test puts interpreters straight into
// `slots`, runs a command, then reads `calls` to see what the command asked for and in which
// order. `GetInterpreters` hands out that same table, so commands and test agree on which slots
// are filled. The other overrides do nothing or return fixed values, and leave no entry in
// `calls`.
class SlotProducer final : public interfaces::Producable {
 public:
  void Broadcast(const interfaces::InfernalMessage&) override {}
  void CallEndRemotes() override { calls.push_back("end remotes"); }
  Result<std::shared_ptr<interfaces::Interpretable>> CreateInterpreter(int64_t, const std::string&,
                                                                       std::shared_ptr<interfaces::Dialecter>,
                                                                       const std::string&) override {
    return Error("not here");
  }
  void DropInterpreter(int64_t slot) override { calls.push_back("drop " + std::to_string(slot)); }
  std::pair<int64_t, interfaces::Duration> Execute() override { return {}; }
  int64_t GetContext() override { return 0; }
  std::array<std::shared_ptr<interfaces::Interpretable>, kSlots> GetInterpreters() override { return slots; }
  std::function<void(int64_t)> GetMemoryCallback(int64_t) override { return nullptr; }
  std::pair<int64_t, interfaces::Duration> GetMinWait() override { return {}; }
  int64_t GetNextSlot() override { return 0; }
  int64_t GetNumInterpreters() override { return kSlots; }
  bool HasRunningInterpreters() override { return false; }
  bool HasUnblockedInterpreters() override { return false; }
  void Parse(const std::string&) override {}
  void Post(int64_t) override {}
  void Reboot() override {}
  void RestartInterpreter(int64_t) override {}
  // The request is logged before the slot is looked up, so "work 5" appears even when slot 5 is
  // empty and nothing runs. The index is not checked: `slot` must be from 0 to `kSlots` - 1.
  void RunOnSlot(int slot, std::function<void(interfaces::Interpretable&)> work) override {
    calls.push_back("work " + std::to_string(slot));
    // The local shared pointer keeps the interpreter alive until `work` returns, even if `work`
    // empties the slot.
    if (auto s = slots[static_cast<size_t>(slot)]) work(*s);
  }
  void Run() override {}
  void Select(int64_t slot) override { calls.push_back("select " + std::to_string(slot)); }
  Error SetContext(int64_t slot) override {
    calls.push_back("context " + std::to_string(slot));
    return {};
  }
  Error SetInputContext(int64_t) override { return {}; }
  void SetMasterLayerPos(int64_t slot, double x, double y) override {
    // `std::to_string` writes a double with six decimals, so slot 2 at 1.5, 0 is logged as "master
    // 2 1.500000 0.000000".
    calls.push_back("master " + std::to_string(slot) + " " + std::to_string(x) + " " + std::to_string(y));
  }
  void SetNeedsPrompt(bool) override {}
  void SetPState(int64_t, std::shared_ptr<interfaces::Presentable>) override {}
  void Stop() override {}

  std::array<std::shared_ptr<interfaces::Interpretable>, kSlots> slots{};
  std::vector<std::string> calls;
};

}  // namespace kestrodyn::plus::testing
