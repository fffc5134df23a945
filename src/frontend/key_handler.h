// The front end's key handler: every key code the window or the controller mapping delivers either
// runs one of the front end's hot keys, goes to a meta sequence being collected, or is put into the
// key buffers of all ten slots (the memory map's focus routing hands it to the one slot that has
// the keyboard).
//
//   KeyHandler keys(ctx);
//   window.OnKey = [&](Window&, Key k, ModifierKey m, Action a) { keys.OnKeyEvent(k, m, a); };
//   each drawn frame: keys.Meta().CheckMetaMode();
#pragma once

#include <cstdint>

#include "clientperipherals/controller_input.h"
#include "frontend/input_context.h"
#include "frontend/meta_mode.h"

namespace kestrodyn::frontend {

// Logs "Meta insert code %x" and puts the code into the key buffers of slots 0 to 9.
void InsertKey(memory::MemoryMap& mm, int32_t code);
// Ends the remote sessions: the producer's request, and fresh layer tables for slots 1 to 9.
void EndRemoteSessions(FrontEndHost& host);
// The interpreter itself, or its deepest running child.
InterpreterPtr Deepest(InterpreterPtr ent);

class KeyHandler : public clientperipherals::KeyEventSink {
 public:
  explicit KeyHandler(InputContext& ctx) : ctx_(ctx), meta_(ctx) {}

  // The modifier set is not used: the key table has already folded it into the code.
  void OnKeyEvent(int32_t code, vantor::ModifierKey mod, vantor::Action action) override;
  void OnCharEvent(int32_t) {}

  MetaMode& Meta() { return meta_; }

 private:
  // True when the code ran as a hot key; false sends it on to the slots.
  bool HotKey(int32_t code);
  void Deliver(int32_t code);
  void Volume(float step, const char* message);
  void PaddlePulse(int paddle);
  void Paste();

  InputContext& ctx_;
  MetaMode meta_;
};

}  // namespace kestrodyn::frontend
