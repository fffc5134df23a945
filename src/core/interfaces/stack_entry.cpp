// A call frame's save-state form: its loop variable, step, loop stack size and resume position as eight words.
#include "core/interfaces/stack_entry.h"

#include <bit>

#include "core/types/pack_name.h"

namespace kestrodyn::interfaces {

namespace {

constexpr std::size_t kNameBytes = 16;

uint32_t ReverseBytes(uint32_t v) { return __builtin_bswap32(v); }

}  // namespace

// The name is cut to 16 bytes or filled up with blanks, so it takes four words whatever its
// length, and the step, loop stack size, line and statement make up the eight of kWords.
std::vector<uint64_t> StackEntry::MarshalBinary() const {
  std::string name = LoopVariable.substr(0, kNameBytes);
  name.resize(kNameBytes, ' ');
  std::vector<uint64_t> words = types::PackName(name, kNameBytes);
  // A step of 1.0 has the bits 0x3F800000 and goes out as 0x0000803F; UnmarshalBinary swaps the
  // bytes back.
  words.push_back(ReverseBytes(std::bit_cast<uint32_t>(LoopStep)));
  words.push_back(static_cast<uint64_t>(LoopStackSize));
  words.push_back(PC ? static_cast<uint64_t>(PC->Line) : 0);
  words.push_back(PC ? static_cast<uint64_t>(PC->Statement) : 0);
  return words;
}

Error StackEntry::UnmarshalBinary(std::span<const uint64_t> words) {
  // Tested before anything is built, so short input leaves the frame as it was; words past the
  // eighth are ignored.
  if (words.size() < kWords) return Error("not enough data");
  StackEntry e;
  e.PC = std::make_shared<types::CodeRef>();
  e.PC->Line = static_cast<int64_t>(words[6]);
  e.PC->Statement = static_cast<int64_t>(words[7]);
  e.TokenStack = std::make_shared<types::TokenList>();
  e.TokenStack->Open = true;
  e.CreatedTokens = std::make_shared<types::PendingCommands>();
  e.DataMap = std::make_shared<types::TokenMap>();
  e.LoopVariable = types::UnpackNameKeepingZeros(words.subspan(0, kNameBytes / 4));
  e.LoopStep = std::bit_cast<float>(ReverseBytes(static_cast<uint32_t>(words[4])));
  e.LoopStackSize = static_cast<int64_t>(words[5]);
  *this = std::move(e);
  return {};
}

}  // namespace kestrodyn::interfaces
