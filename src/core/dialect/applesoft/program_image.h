// Where the Applesoft program image lies in a slot's memory, and reading and writing it there.
//
//   cells 103/104 (TXTTAB)  the program start S, low and high byte; 0 or above $C000 means $0801
//   cell S                  E, the end address, whole in one cell
//   cells S+1 .. E-1        the image, one word per cell: line number, link, code words, 0 for each line
//   cells 105/106 (VARTAB)  E; variables from E on
//   cells 115/116 (MEMSIZ)  the top of the program area: $9600 until HIMEM: moves it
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

namespace kestrodyn::applesoft {

// The program start S from TXTTAB.
int64_t ProgramStart(interfaces::Interpretable& ent);
// MEMSIZ as the cells hold it, when it lies above the program start and not above $C000; $9600 otherwise.
int64_t MemSiz(interfaces::Interpretable& ent);
// The records of the image that fit below the top with the two words of an empty variable area after them.
std::size_t FittingImageWords(int64_t start, int64_t top, const std::vector<uint64_t>& image);
// Writes the image from S + 1 and the end address into S; only whole records that fit below MEMSIZ are written,
// and nothing when S itself leaves no room. Gives the end address. With the pages of the last write, only those
// whose words change or that were written since are written again.
int64_t WriteProgramImage(interfaces::Interpretable& ent, const std::vector<uint64_t>& image,
                          dialect::WrittenPages* pages = nullptr);
// The image as the slot's memory holds it: the cells from S + 1 to the end address in S, at most up to MEMSIZ,
// each read as 16 bits.
std::vector<uint64_t> ReadProgramImage(interfaces::Interpretable& ent);
// A new, empty variable table from the end of the image, behind the Applesoft pointers, installed as the
// interpreter's store. The shell keeps its variables the same way, its statements being Applesoft's.
void NewVariableTable(interfaces::Interpretable& ent);

}  // namespace kestrodyn::applesoft
