// The Integer BASIC run state copied into the slot's memory around save states, and taken back after a thaw.
//
//   $75 $76   current line and statement        $7B-$7E  DATA line, statement, token, sub-index
//   $DC       error-trap line                   $E3      run state code
//   $FD00     loop variable: name in 4 words, then the step's single-precision pattern
//   $FE00     call-stack record (255 words)     $FF00    loop-stack record (255 words)
//
// The words from $FD00 up lie under the ROM: they are the slot's own words, which the save state carries.
#include <cmath>
#include <memory>
#include <span>
#include <vector>

#include "core/dialect/appleinteger/dialect_appleinteger.h"
#include "core/dialect/appleinteger/program_image.h"
#include "core/dialect/appleinteger/standard_command_load.h"
#include "core/dialect/own_words.h"
#include "core/dialect/runtime_words.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/call_stack.h"
#include "core/interfaces/interpretable.h"
#include "core/types/loop_stack.h"
#include "core/types/pack_name.h"

namespace kestrodyn::appleinteger {

namespace {

using dialect::kRecordWords;
using dialect::OwnWords;
using dialect::WriteRecord;
using interfaces::Interpretable;
using types::EntityState;

using dialect::kCallRecord;
using dialect::kDataCell;
using dialect::kLineCell;
using dialect::kLoopRecord;
using dialect::kLoopVariableRecord;
using dialect::kStatementCell;
using dialect::kStateCell;
using dialect::kTrapCell;

constexpr int64_t kTextOff = 0xC050;

int64_t Signed(uint64_t w) { return static_cast<int64_t>(w); }

// A code the interpreter knows; anything else thaws as stopped.
EntityState StateOf(uint64_t w) {
  if (w < static_cast<uint64_t>(EntityState::RUNNING) || w > static_cast<uint64_t>(EntityState::PLAYING))
    return EntityState::STOPPED;
  return static_cast<EntityState>(static_cast<int32_t>(w));
}

// A value that is not a finite number thaws as 0, so no loop steps by NaN.
double Finite(double v) { return std::isfinite(v) ? v : 0.0; }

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
  ent.GetErrorTrap()->Line = Signed(ent.GetMemory(kTrapCell));
  const auto data = ent.GetDataRef();
  data->Line = Signed(ent.GetMemory(kDataCell));
  data->Statement = Signed(ent.GetMemory(kDataCell + 1));
  data->Token = Signed(ent.GetMemory(kDataCell + 2));
  data->SubIndex = Signed(ent.GetMemory(kDataCell + 3));
  const auto pc = ent.GetPC();
  pc->Line = Signed(ent.GetMemory(kLineCell));
  pc->Statement = Signed(ent.GetMemory(kStatementCell));

  // A record that does not read leaves its stack empty: frames from before the thaw belong to another program.
  const auto loops = ent.GetLoopStack();
  types::LoopStack saved;
  loops->Clear();
  if (!saved.UnmarshalBinary(OwnWords(ent, kLoopRecord, kRecordWords))) {
    for (int i = 0; i < saved.Size(); ++i) {
      types::LoopState s = *saved.Get(i);
      s.Step = Finite(s.Step);
      s.Start = Finite(s.Start);
      s.Finish = Finite(s.Finish);
      loops->Add(s);
    }
  }
  const auto calls = ent.GetStack();
  if (calls->UnmarshalBinary(OwnWords(ent, kCallRecord, kRecordWords))) calls->Clear();

  // Frames return to the run that was saved, not to the state the slot had before the thaw.
  const EntityState state = StateOf(ent.GetMemory(kStateCell));
  const auto program = std::make_shared<types::Algorithm>(ent.GetCode());
  for (const auto& e : calls->Content) {
    e->State = state;
    e->Locals = ent.GetLocal();
    e->Code = program;
  }

  const std::vector<uint64_t> loop = OwnWords(ent, kLoopVariableRecord, 5);
  ent.SetLoopVariable(types::UnpackName(std::span<const uint64_t>(loop).first(4)));
  ent.SetLoopStep(Finite(types::WordFloat(loop[4])));
  ent.SetState(state);
}

void DialectAppleInteger::ThawVideoConfig(Interpretable& ent) { apple2helpers::RestoreSoftSwitches(ent); }

void DialectAppleInteger::DumpState(Interpretable&) {}

}  // namespace kestrodyn::appleinteger
