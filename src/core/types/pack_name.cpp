// Packing names and floats into memory words, and unpacking names.
#include "core/types/pack_name.h"

#include "utils/text.h"

namespace kestrodyn::types {

// Packs text into the low 32 bits of each word, and floats one to a word. PackName sizes the words
// and PackNameInto fills them; a length of 10 gives two words, so eight bytes are kept.
std::vector<uint64_t> PackName(std::string_view name, int length) {
  std::vector<uint64_t> words(length > 0 ? length / 4 : 0, 0);
  PackNameInto(name, words);
  return words;
}

void PackNameInto(std::string_view name, std::span<uint64_t> out) {
  // The bytes are ORed in below, so old contents must go first.
  for (uint64_t& w : out) w = 0;
  for (std::size_t k = 0; k < name.size() && k < out.size() * 4; k++) {
    // "ABCDE" gives 0x41424344, 0x45000000. The uint8_t cast keeps bytes from 0x80 up from
    // sign-extending over their neighbours.
    out[k / 4] |= uint64_t{static_cast<uint8_t>(name[k])} << (24 - 8 * (k % 4));
  }
}

namespace {

std::string Unpack(std::span<const uint64_t> words, bool keepZeros) {
  std::string name;
  for (uint64_t w : words) {
    for (int shift = 24; shift >= 0; shift -= 8) {
      const char b = static_cast<char>((w >> shift) & 0xFF);
      if (b != 0 || keepZeros) name += b;
    }
  }
  return std::string(utils::Trim(name));
}

}  // namespace

std::string UnpackName(std::span<const uint64_t> words) { return Unpack(words, false); }

std::string UnpackNameKeepingZeros(std::span<const uint64_t> words) { return Unpack(words, true); }

std::vector<uint64_t> FloatSlice2Uint(std::span<const float> values) {
  std::vector<uint64_t> words;
  words.reserve(values.size());
  for (float f : values) words.push_back(FloatWord(f));
  return words;
}

}  // namespace kestrodyn::types
