// @audio.tone: a tone through the slot's speaker tone cells, and the wait for its length.
#include "core/dialect/plus/plus_sound.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>

#include "base/clock.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/interpretable.h"
#include "core/memory/memory_map.h"
#include "core/types/token.h"

namespace kestrodyn::plus {

namespace {

// Long tones sleep in slices so that a break or a restart of the slot is seen within one.
constexpr int64_t kSliceNanos = 50'000'000;

void WaitTone(interfaces::Interpretable& ent, int64_t ms) {
  Clock& clock = apple2helpers::GetClock();
  memory::MemoryMap& mm = ent.GetMemoryMap();
  const int slot = static_cast<int>(ent.GetMemIndex());
  int64_t left =
      ms > std::numeric_limits<int64_t>::max() / 1'000'000 ? std::numeric_limits<int64_t>::max() : ms * 1'000'000;
  while (left > 0) {
    if (mm.IntGetSlotInterrupt(slot) || mm.IntGetSlotRestart(slot)) return;
    const int64_t slice = std::min(kSliceNanos, left);
    clock.Sleep(std::chrono::nanoseconds(slice));
    left -= slice;
  }
}

}  // namespace

PlusSound::PlusSound() {
  Name = "SOUND";
  MinParams = 2;
  MaxParams = 2;
  Stack->Open = true;
}

Error PlusSound::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  types::Token pitchValue = *Stack->Content[0];
  types::Token durationValue = *Stack->Content[1];
  const int64_t pitch = pitchValue.AsInteger();
  const int64_t duration = std::max<int64_t>(durationValue.AsInteger(), 0);
  Stack->Clear();
  if (interfaces::Interpretable* ent = GetEntity()) {
    apple2helpers::Tone(*ent, static_cast<uint64_t>(duration), static_cast<uint64_t>(pitch));
    if (duration > 0) WaitTone(*ent, duration);
  }
  Stack->Push(types::NewToken(types::TokenType::NUMBER, "1"));
  return {};
}

}  // namespace kestrodyn::plus
