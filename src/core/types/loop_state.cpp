#include "core/types/loop_state.h"

#include <bit>

#include "core/types/pack_name.h"

namespace kestrodyn::types {

namespace {
uint64_t SingleBits(double v) { return std::bit_cast<uint32_t>(static_cast<float>(v)); }
double FromSingleBits(uint64_t w) { return std::bit_cast<float>(static_cast<uint32_t>(w)); }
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
  s.Step = FromSingleBits(words[4]);
  s.Start = FromSingleBits(words[5]);
  s.Finish = FromSingleBits(words[6]);
  s.Entry.Line = static_cast<int64_t>(words[7]);
  s.Entry.Statement = static_cast<int64_t>(words[8]);
  *this = std::move(s);
  return {};
}

}  // namespace kestrodyn::types
