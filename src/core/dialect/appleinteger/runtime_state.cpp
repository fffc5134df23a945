// The Integer BASIC run state copied into the slot's memory around save states (core/dialect/runtime_words),
// and the program and variables taken back after a thaw.
#include <memory>
#include <vector>

#include "core/dialect/appleinteger/dialect_appleinteger.h"
#include "core/dialect/appleinteger/program_image.h"
#include "core/dialect/appleinteger/standard_command_load.h"
#include "core/dialect/runtime_words.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/call_stack.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::appleinteger {

namespace {

using interfaces::Interpretable;
using types::EntityState;

constexpr int64_t kTextOff = 0xC050;

// A code the interpreter knows; anything else thaws as stopped.
EntityState StateOf(uint64_t w) {
  if (w < static_cast<uint64_t>(EntityState::RUNNING) || w > static_cast<uint64_t>(EntityState::PLAYING))
    return EntityState::STOPPED;
  return static_cast<EntityState>(static_cast<int32_t>(w));
}

}  // namespace

void DialectAppleInteger::UpdateRuntimeState(Interpretable& ent) {
  dialect::WriteRuntimeWords(ent);
}

void DialectAppleInteger::PreFreeze(Interpretable& ent) { UpdateRuntimeState(ent); }

void DialectAppleInteger::PostThaw(Interpretable& ent) {
  // The read is the soft switch that leaves text mode.
  (void)ent.GetMemory(kTextOff);

  // Only an image that walks exactly to $9600 is the program; the variables behind it stay when they walk too.
  const std::vector<uint64_t> image = ReadProgramImage(ent);
  types::Algorithm code;
  code.Changed = true;
  if (!image.empty()) code = ParseMemoryRepresentation(image);
  ent.SetCode(code);
  (void)fixMemoryPtrs(ent, !image.empty());

  apple2helpers::ResyncCursor(ent);
  ent.SaveCPOS();
  // A stack record that does not read leaves its stack empty: frames from before the thaw belong to another program.
  const EntityState state = StateOf(dialect::ReadRuntimeWords(ent));
  const auto calls = ent.GetStack();
  // Frames return to the run that was saved, not to the state the slot had before the thaw.
  const auto program = std::make_shared<types::Algorithm>(ent.GetCode());
  for (const auto& e : calls->Content) {
    e->State = state;
    e->Locals = ent.GetLocal();
    e->Code = program;
  }

  ent.SetState(state);
}

void DialectAppleInteger::ThawVideoConfig(Interpretable& ent) { apple2helpers::RestoreSoftSwitches(ent); }

void DialectAppleInteger::DumpState(Interpretable&) {}

}  // namespace kestrodyn::appleinteger
