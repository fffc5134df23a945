// Names and floats packed into memory words, four bytes to a word, and back.
#pragma once

#include <bit>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrodyn::types {

// A name as length/4 memory words, four bytes to a word, first byte most
// significant; cut or padded with zero bytes to length bytes.
std::vector<uint64_t> PackName(std::string_view name, int length);
// The same into the words of out, 4 * out.size() bytes of the name.
void PackNameInto(std::string_view name, std::span<uint64_t> out);
// Zero bytes dropped wherever they stand, blanks trimmed at both ends.
std::string UnpackName(std::span<const uint64_t> words);
// The same for names padded with blanks: zero bytes stay.
std::string UnpackNameKeepingZeros(std::span<const uint64_t> words);
// A float's bit pattern in the low 32 bits of a word, and back.
inline uint64_t FloatWord(float f) { return std::bit_cast<uint32_t>(f); }
inline float WordFloat(uint64_t w) { return std::bit_cast<float>(static_cast<uint32_t>(w)); }
// FloatWord of each value.
std::vector<uint64_t> FloatSlice2Uint(std::span<const float> values);

}  // namespace kestrodyn::types
