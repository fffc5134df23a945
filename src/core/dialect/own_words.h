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

}  // namespace kestrodyn::dialect
