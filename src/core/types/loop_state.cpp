// A FOR loop's save-state form of nine words.
#include "core/types/loop_state.h"

#include "core/types/pack_name.h"

namespace kestrodyn::types {

namespace {
uint64_t SingleBits(double v) { return FloatWord(static_cast<float>(v)); }
}  // namespace

std::vector<uint64_t> LoopState::MarshalBinary() const {
  std::vector<uint64_t> words = PackName(VarName, 16);
  words.push_back(SingleBits(Step));
  words.push_back(SingleBits(Start));
  words.push_back(SingleBits(Finish));
  words.push_back(static_cast<uint64_t>(Entry.Line));
  words.push_back(static_cast<uint64_t>(Entry.Statement));
  return words;
}

Error LoopState::UnmarshalBinary(std::span<const uint64_t> words) {
  if (words.size() < kWords) return Error("Not enough data to unpack loop state");
  LoopState s;
  s.VarName = UnpackName(words.subspan(0, 4));
  s.Step = WordFloat(words[4]);
  s.Start = WordFloat(words[5]);
  s.Finish = WordFloat(words[6]);
  s.Entry.Line = static_cast<int64_t>(words[7]);
  s.Entry.Statement = static_cast<int64_t>(words[8]);
  *this = std::move(s);
  return {};
}

}  // namespace kestrodyn::types
