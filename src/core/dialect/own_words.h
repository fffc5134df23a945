// The slot's own words at an offset, past the machine's paging: the run-state records that save states carry lie
// at $FD00-$FFFE, under the ROM, where the processor's path would read ROM and drop writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrodyn::interfaces {
class Interpretable;
}

namespace kestrodyn::dialect {

// The words a stack record may take: one page less its last word.
inline constexpr std::size_t kRecordWords = 255;

uint64_t Own(interfaces::Interpretable& ent, int off);
void SetOwn(interfaces::Interpretable& ent, int off, uint64_t v);
std::vector<uint64_t> OwnWords(interfaces::Interpretable& ent, int off, std::size_t n);
// A record too long for its area is written as its count alone, which the thaw refuses, so that stack comes back
// empty rather than cut or spilling into the next area (or past $FFFF).
void WriteRecord(interfaces::Interpretable& ent, int at, const std::vector<uint64_t>& words);

// Where the BASICs mirror their run state for save states: cells of the slot's memory, and records in its own words.
inline constexpr int64_t kLineCell = 117, kStatementCell = 118, kDataCell = 123, kTrapCell = 220, kStateCell = 227;
inline constexpr int kLoopVariableRecord = 0xFD00;
inline constexpr int kCallRecord = 0xFE00;
inline constexpr int kLoopRecord = 0xFF00;

// The run state, position, DATA pointer, error trap, both stacks and the loop variable with its step, written there.
void WriteRunState(interfaces::Interpretable& ent);

}  // namespace kestrodyn::dialect
