// A FOR loop's save-state form of nine words.
#include "core/types/loop_state.h"

#include "core/types/pack_name.h"

namespace kestrodyn::types {

namespace {
// Narrowing to float rounds values that single precision cannot hold, so a step of 0.1 comes back
// as about 0.1000000015.
uint64_t SingleBits(double v) { return FloatWord(static_cast<float>(v)); }
}  // namespace

std::vector<uint64_t> LoopState::MarshalBinary() const {
  std::vector<uint64_t> words(kWords);
  MarshalInto(std::span<uint64_t, kWords>(words.data(), kWords));
  return words;
}

void LoopState::MarshalInto(std::span<uint64_t, kWords> out) const {
  // The name fills words 0 to 3, which is why the numbers start at word 4; UnmarshalBinary relies
  // on the same layout.
  PackNameInto(VarName, out.first<4>());
  out[4] = SingleBits(Step);
  out[5] = SingleBits(Start);
  out[6] = SingleBits(Finish);
  out[7] = static_cast<uint64_t>(Entry.Line);
  out[8] = static_cast<uint64_t>(Entry.Statement);
}

Error LoopState::UnmarshalBinary(std::span<const uint64_t> words) {
  if (words.size() < kWords) return Error("Not enough data to unpack loop state");
  // Decoding into a fresh state resets the fields the words do not carry, instead of leaving old
  // values from this object beside the new ones.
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
