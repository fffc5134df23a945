// The run-state words of a save state: written before a freeze, read back after a thaw. The words from $FD00 up lie
// under the ROM: they are the slot's own words, reached past the machine's paging.
#include "core/dialect/runtime_words.h"

#include <cmath>
#include <span>
#include <vector>

#include "core/dialect/own_words.h"
#include "core/interfaces/call_stack.h"
#include "core/interfaces/interpretable.h"
#include "core/types/loop_stack.h"
#include "core/types/pack_name.h"

namespace kestrodyn::dialect {

namespace {

// Carries the run state between the live interpreter and the slot's memory words.
// WriteRuntimeWords and ReadRuntimeWords mirror each other cell by cell, so a change of layout in
// one needs the same change in the other. Signed values are stored as their 64-bit pattern, and
// this cast restores them: -1 comes back as -1.
int64_t asSigned(uint64_t w) { return static_cast<int64_t>(w); }

}  // namespace

// So that no loop steps by NaN.
double FiniteOrZero(double v) { return std::isfinite(v) ? v : 0.0; }

void WriteRuntimeWords(interfaces::Interpretable& ent) {
  ent.SetMemory(kStateCell, static_cast<uint64_t>(static_cast<int64_t>(ent.GetState())));
  const auto pc = ent.GetPC();
  ent.SetMemory(kLineCell, static_cast<uint64_t>(pc->Line));
  ent.SetMemory(kStatementCell, static_cast<uint64_t>(pc->Statement));
  const auto data = ent.GetDataRef();
  ent.SetMemory(kDataCell, static_cast<uint64_t>(data->Line));
  ent.SetMemory(kDataCell + 1, static_cast<uint64_t>(data->Statement));
  ent.SetMemory(kDataCell + 2, static_cast<uint64_t>(data->Token));
  ent.SetMemory(kDataCell + 3, static_cast<uint64_t>(data->SubIndex));
  ent.SetMemory(kTrapCell, static_cast<uint64_t>(ent.GetErrorTrap()->Line));
  WriteRecord(ent, kLoopRecord, ent.GetLoopStack()->MarshalBinary());
  WriteRecord(ent, kCallRecord, ent.GetStack()->MarshalBinary());
  std::vector<uint64_t> loop = types::PackName(ent.GetLoopVariable(), 16);
  // The step is narrowed to single precision, so 0.1 comes back as the nearest float and not as
  // the same double.
  loop.push_back(types::FloatWord(static_cast<float>(ent.GetLoopStep())));
  WriteRecord(ent, kLoopVariableRecord, loop);
}

uint64_t ReadRuntimeWords(interfaces::Interpretable& ent, double (*number)(double)) {
  ent.GetErrorTrap()->Line = asSigned(ent.GetMemory(kTrapCell));
  const auto data = ent.GetDataRef();
  data->Line = asSigned(ent.GetMemory(kDataCell));
  data->Statement = asSigned(ent.GetMemory(kDataCell + 1));
  data->Token = asSigned(ent.GetMemory(kDataCell + 2));
  data->SubIndex = asSigned(ent.GetMemory(kDataCell + 3));
  const auto pc = ent.GetPC();
  pc->Line = asSigned(ent.GetMemory(kLineCell));
  pc->Statement = asSigned(ent.GetMemory(kStatementCell));

  const auto loops = ent.GetLoopStack();
  // The record is decoded into a local stack, so the live one receives only loops whose numbers
  // have passed through number, and stays empty when the record does not read.
  types::LoopStack saved;
  loops->Clear();
  if (!saved.UnmarshalBinary(OwnWords(ent, kLoopRecord, kRecordWords))) {
    for (int i = 0; i < saved.Size(); ++i) {
      types::LoopState s = *saved.Get(i);
      s.Step = number(s.Step);
      s.Start = number(s.Start);
      s.Finish = number(s.Finish);
      loops->Add(s);
    }
  }
  const auto calls = ent.GetStack();
  // An error here means the record did not read; clearing drops whatever the attempt may have left
  // on the live stack.
  if (calls->UnmarshalBinary(OwnWords(ent, kCallRecord, kRecordWords))) calls->Clear();

  const std::vector<uint64_t> loop = OwnWords(ent, kLoopVariableRecord, 5);
  ent.SetLoopVariable(types::UnpackName(std::span<const uint64_t>(loop).first(4)));
  // Word 4 follows the four words of the name, where WriteRuntimeWords pushed the step.
  ent.SetLoopStep(number(types::WordFloat(loop[4])));
  return ent.GetMemory(kStateCell);
}

}  // namespace kestrodyn::dialect
