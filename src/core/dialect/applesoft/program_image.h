// Where the Applesoft program image lies in a slot's memory, and reading and writing it there.
//
//   cells 103/104 (TXTTAB)  the program start S, low and high byte; 0 or above $C000 means $0801
//   cell S                  E, the end address, whole in one cell
//   cells S+1 .. E-1        the image, one word per cell: line number, link, code words, 0 for each line
//   cells 105/106 (VARTAB)  E; cells 115/116 (MEMSIZ) $9600; variables from E on
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrodyn::interfaces {
class Interpretable;
}

namespace kestrodyn::applesoft {

// The program start S from TXTTAB.
int64_t ProgramStart(interfaces::Interpretable& ent);
// The records of the image that fit below MEMSIZ with the two words of an empty variable area after them.
std::size_t FittingImageWords(int64_t start, const std::vector<uint64_t>& image);
// Writes the image from S + 1 and the end address into S; only whole records that fit below MEMSIZ are written,
// and nothing when S itself leaves no room. Gives the end address.
int64_t WriteProgramImage(interfaces::Interpretable& ent, const std::vector<uint64_t>& image);
// The image as the slot's memory holds it: the cells from S + 1 to the end address in S, at most up to MEMSIZ,
// each read as 16 bits.
std::vector<uint64_t> ReadProgramImage(interfaces::Interpretable& ent);

}  // namespace kestrodyn::applesoft
