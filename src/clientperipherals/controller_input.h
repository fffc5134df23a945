// Game controllers and the mouse D-pad as paddle input, once per rendered frame (main thread,
// under the bus lock):
//
//   ControllerInput in(mm, keys);             // keys: the front end's key handler
//   in.processControllerEvents(window.Controllers);
//   in.CheckDPAD(window.GetPADValues());
//
// Mapped events press paddle buttons, move paddles of all ten slots, send the controller key
// codes to the key handler, or type Escape and Return into slot 0.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "core/memory/key_codes.h"
#include "vantor/controller.h"
#include "vantor/key_translation_map.h"

namespace kestrodyn::memory {
class MemoryMap;
}

namespace kestrodyn::clientperipherals {

// The front end's key handler, which the program supplies.
class KeyEventSink {
 public:
  virtual ~KeyEventSink() = default;
  virtual void OnKeyEvent(int32_t code, vantor::ModifierKey mod, vantor::Action action) = 0;
};

class ControllerInput {
 public:
  ControllerInput(memory::MemoryMap& mm, KeyEventSink& keys) : mm_(mm), keys_(keys) {}

  // Polls every controller in order and acts on each mapped change.
  void processControllerEvents(std::vector<vantor::Controller>& controllers);
  void HandleEvent(const vantor::ControllerEvent& event);
  // While the mouse is a D-pad: paddles 0 and 1 run by 32 a frame towards the pointed end and
  // spring back to 127 when their axis is centred.
  void CheckDPAD(std::pair<int, int> pad);

  // The paddle 0 and 1 positions the last CheckDPAD wrote.
  int lastP0 = 0, lastP1 = 0;

 private:
  void Key(int32_t code, vantor::Action action = vantor::kPress) { keys_.OnKeyEvent(code, 0, action); }

  memory::MemoryMap& mm_;
  KeyEventSink& keys_;
};

}  // namespace kestrodyn::clientperipherals
