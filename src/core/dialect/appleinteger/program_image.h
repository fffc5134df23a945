// Where the Integer BASIC program image lies in a slot's memory, and its zero-page pointers.
//
//   $4A/$4B  VARBOT   first variable record ($0800)      $CC/$CD  VARTOP  end of the variable records
//   $CA/$CB  BASBOT   the image's first word (38400 - n; $9600 when empty)
//   $4C/$4D  BASTOP   $9600
//   38399 - n         38399, the word under the image
//   38400 - n .. 38399  the image: one record per line (number, index of the next record, words, 0)
//
// Variables grow up from $0800 and end below BASBOT, so image and variables never overlap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrodyn::interfaces {
class Interpretable;
}
namespace kestrodyn::dialect {
class WrittenPages;
}

namespace kestrodyn::appleinteger {

inline constexpr int kVARBOT = 0x4A;
inline constexpr int kVARTOP = 0xCC;
inline constexpr int kBASBOT = 0xCA;
inline constexpr int kBASTOP = 0x4C;
inline constexpr int64_t kVariableStart = 0x0800;

// Whether an image of n words, with the word under it, stays above the variables now defined.
bool ImageFits(interfaces::Interpretable& ent, std::size_t n);
// Whether an image of n words fits above an empty variable area.
bool ImageFitsEmpty(std::size_t n);
// The image below 38400, 38399 under it, and BASBOT at its first word. The variables stay as they are: callers
// check ImageFits first. With the pages of the last write, only those whose words change or that were written
// since are written again.
void WriteProgramImage(interfaces::Interpretable& ent, const std::vector<uint64_t>& image,
                       dialect::WrittenPages* pages = nullptr);
// The image that BASBOT points at, when its records walk in ascending order from there to exactly 38400; empty
// otherwise.
std::vector<uint64_t> ReadProgramImage(interfaces::Interpretable& ent);
// Whether the variable records walk from VARBOT (not below $0800) to exactly VARTOP, all below the address given.
bool VariablesWalk(interfaces::Interpretable& ent, int64_t below);
// A variable manager over the zero-page pointers as they stand, keeping the variables.
void KeepVariables(interfaces::Interpretable& ent);

}  // namespace kestrodyn::appleinteger
