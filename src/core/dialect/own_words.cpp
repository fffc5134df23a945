// The slot's own words, read and written silently at their offsets in the slot's area.
#include "core/dialect/own_words.h"

#include "core/interfaces/interpretable.h"
#include "core/interfaces/call_stack.h"
#include "core/types/loop_stack.h"
#include "core/types/pack_name.h"
#include "core/memory/memory_map.h"

namespace kestrodyn::dialect {

namespace {

int Slot(interfaces::Interpretable& ent) { return static_cast<int>(ent.GetMemIndex()); }

}  // namespace

uint64_t Own(interfaces::Interpretable& ent, int off) {
  return ent.GetMemoryMap().ReadInterpreterMemorySilent(Slot(ent), off);
}

void SetOwn(interfaces::Interpretable& ent, int off, uint64_t v) {
  ent.GetMemoryMap().WriteInterpreterMemorySilent(Slot(ent), off, v);
}

std::vector<uint64_t> OwnWords(interfaces::Interpretable& ent, int off, std::size_t n) {
  std::vector<uint64_t> words(n);
  for (std::size_t i = 0; i < n; ++i) words[i] = Own(ent, off + static_cast<int>(i));
  return words;
}

void WriteRecord(interfaces::Interpretable& ent, int at, const std::vector<uint64_t>& words) {
  const std::size_t n = words.size() <= kRecordWords ? words.size() : 1;
  for (std::size_t i = 0; i < n; ++i) SetOwn(ent, at + static_cast<int>(i), words[i]);
}

void WriteRunState(interfaces::Interpretable& ent) {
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
  loop.push_back(types::FloatWord(static_cast<float>(ent.GetLoopStep())));
  WriteRecord(ent, kLoopVariableRecord, loop);
}

}  // namespace kestrodyn::dialect
