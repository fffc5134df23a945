// A script of keys and checks for a tool that waits on a slot's key buffer: each sleep of the tool's wait, when
// the buffer is empty, plays the next step; a script that has run out ends the tool through the slot's restart
// cell after a number of idle sleeps, so no test can hang.
//
//   KeyScript script;  script.scriptMap = mm.get();
//   clock.onSleep = [&] { script.Feed(); };
//   script.Type("hi");  script.Key(memory::key::CtrlShift('O'));  ...run the tool...;  EXPECT_FALSE(script.RanOut());
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <string_view>

#include "core/memory/memory_map.h"
#include "utils/utf8.h"

namespace kestrodyn::testing {

class KeyScript {
 public:
  // Sleeps of an idle tool after the script has run out, before the restart cell ends it.
  static constexpr int kIdleLimit = 400;

  void Then(std::function<void()> step) { steps.push_back(std::move(step)); }
  void Key(int64_t key) {
    Then([this, key] { scriptMap->KeyBufferAdd(scriptSlot, static_cast<uint64_t>(key)); });
  }
  void Keys(std::initializer_list<int64_t> keys) {
    for (int64_t k : keys) Key(k);
  }
  void Type(std::string_view text) {
    for (char32_t c : utils::DecodeUTF8(text)) Key(c);
  }
  void Feed() {
    if (scriptMap->KeyBufferSize(scriptSlot) != 0) return;
    if (!steps.empty()) {
      auto step = std::move(steps.front());
      steps.pop_front();
      step();
      return;
    }
    if (++idle > kIdleLimit) {
      ranOut = true;
      scriptMap->IntSetSlotRestart(scriptSlot, true);
    }
  }
  // Clears the restart the script's end asked for; true when the script had run out.
  bool RanOut() {
    scriptMap->IntSetSlotRestart(scriptSlot, false);
    idle = 0;
    const bool was = ranOut;
    ranOut = false;
    return was;
  }

  memory::MemoryMap* scriptMap = nullptr;
  int scriptSlot = 0;
  std::deque<std::function<void()>> steps;
  int idle = 0;
  bool ranOut = false;
};

}  // namespace kestrodyn::testing
