// Logo's freeze hooks: the run state mirrored into the slot's words before a save state, and the program and run
// state taken back after a thaw. A save state carries the numbered lines and where a run of them stood, nothing
// else: procedures and typed lines are not in it, so a run that cannot go on from the words thaws stopped.
#include "core/dialect/logo/dialect_logo.h"
#include "core/dialect/runtime_words.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/call_stack.h"
#include "core/interfaces/interpretable.h"
#include "core/types/entity_state.h"
#include "core/types/loop_stack.h"

namespace kestrodyn::logo {

namespace {

using interfaces::Interpretable;
using types::EntityState;

constexpr int64_t kTextOff = 0xC050;

// Whether the program counter names a statement of the program.
bool namesStatement(const types::Algorithm& code, const types::CodeRef& pc) {
  auto [line, found] = code.Get(pc.Line);
  return found && pc.Statement >= 0 && pc.Statement < static_cast<int64_t>(line.size());
}

}  // namespace

void DialectLogo::UpdateRuntimeState(Interpretable& ent) { dialect::WriteRuntimeWords(ent); }

void DialectLogo::PreFreeze(Interpretable& ent) { UpdateRuntimeState(ent); }

void DialectLogo::PostThaw(Interpretable& ent) {
  // The read is the soft switch that leaves text mode.
  (void)ent.GetMemory(kTextOff);
  const std::vector<uint64_t> image = ReadProgramImage(ent);
  types::Algorithm code;
  code.Changed = true;
  if (!image.empty()) code = ParseMemoryRepresentation(image);
  ent.SetCode(code);

  apple2helpers::ResyncCursor(ent);
  ent.SaveCPOS();
  const uint64_t stateWord = dialect::ReadRuntimeWords(ent);
  // Only a run of the numbered lines outside any procedure goes on: a call frame would return into code the save
  // state does not hold.
  const bool goesOn = stateWord == static_cast<uint64_t>(EntityState::RUNNING) && ent.GetStack()->Size() == 0 &&
                      namesStatement(code, *ent.GetPC());
  if (!goesOn) {
    ent.GetStack()->Clear();
    ent.GetLoopStack()->Clear();
  }
  ent.SetState(goesOn ? EntityState::RUNNING : EntityState::STOPPED);
}

void DialectLogo::ThawVideoConfig(Interpretable& ent) { apple2helpers::RestoreSoftSwitches(ent); }

void DialectLogo::HomeLeft(Interpretable& ent) { apple2helpers::HomeLeft(ent); }

void DialectLogo::DumpState(Interpretable&) {}

}  // namespace kestrodyn::logo
