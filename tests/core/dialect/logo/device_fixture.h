// Logo's device primitives on the test slot, with the helpers' waits on a clock the test scripts: keys, restarts and
// readers of the mailboxes arrive at chosen moments of injected time.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/dialect/plus/support.h"
#include "core/memory/memory_map.h"
#include "logo_fixture.h"

namespace kestrodyn::logo::testing {

// The slot's own time, moved by every sleep of the helpers; what is due runs at the first sleep that reaches it.
class ScriptedClock final : public Clock {
 public:
  explicit ScriptedClock(StepClock& base) : base_(base) {}
  int64_t NowNanos() override { return base_.now; }
  void Sleep(std::chrono::nanoseconds d) override {
    base_.now += d.count();
    // A wait that nothing ends fails the test instead of holding it for ever.
    if (++sleeps > kHorizon) throw std::runtime_error("the slot slept past the test's horizon");
    while (!due_.empty() && due_.front().first <= base_.now) {
      auto fn = std::move(due_.front().second);
      due_.erase(due_.begin());
      fn();
    }
  }
  void At(std::chrono::nanoseconds after, std::function<void()> fn) {
    const int64_t at = base_.now + after.count();
    auto it = std::find_if(due_.begin(), due_.end(), [&](const auto& e) { return e.first > at; });
    due_.insert(it, {at, std::move(fn)});
  }
  // Drops what has not fallen due.
  void Forget() { due_.clear(); }
  static constexpr int64_t kHorizon = 1'000'000;
  int64_t sleeps = 0;

 private:
  StepClock& base_;
  std::vector<std::pair<int64_t, std::function<void()>>> due_;
};

class DeviceTest : public LogoRealTest {
 protected:
  DeviceTest() { apple2helpers::SetClock(scripted); }
  ~DeviceTest() override { apple2helpers::SetClock(clock); }

  int Slot() { return plus::SlotOf(*ent); }
  int64_t Cell(int off) { return memory::MemoryMap::MEMBASE(Slot()) + off; }
  uint64_t Word(int off) { return mm->ReadGlobal(Cell(off)); }
  void SetWord(int off, uint64_t v) { mm->WriteGlobal(Cell(off), v); }
  void Keys(std::initializer_list<uint64_t> keys) {
    for (uint64_t k : keys) mm->KeyBufferAdd(Slot(), k);
  }
  // Keys that arrive one by one, the first after `after` and the others a poll apart.
  void KeysLater(std::chrono::milliseconds after, std::vector<uint64_t> keys) {
    for (size_t i = 0; i < keys.size(); i++)
      scripted.At(after + std::chrono::milliseconds(20 * i), [this, k = keys[i]] { mm->KeyBufferAdd(Slot(), k); });
  }
  void RestartAt(std::chrono::milliseconds after) {
    scripted.At(after, [this] { mm->IntSetSlotRestart(Slot(), true); });
  }
  // Injected time since the mark, in milliseconds.
  double MsSince(int64_t mark) { return static_cast<double>(clock.now - mark) / 1e6; }
  // The errors the line reported, joined.
  std::string Reported() {
    std::string out;
    for (const std::string& r : dialect->reported) out += (out.empty() ? "" : "; ") + r;
    return out;
  }

  ScriptedClock scripted{clock};
};

}  // namespace kestrodyn::logo::testing
