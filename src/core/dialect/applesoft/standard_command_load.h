// Rewriting the program image in memory after the stored program changed, as LOAD, NEW, RUN, the line store and
// the restore of a save state do.
#pragma once

#include <cstdint>
#include <vector>

namespace kestrodyn::interfaces {
class Interpretable;
}

namespace kestrodyn::applesoft {

// The current dialect's image of the interpreter's program written from TXTTAB on, VARTAB set to its end and
// MEMSIZ to $9600, and the variables set up afresh by the dialect.
void fixMemoryPtrs(interfaces::Interpretable& ent);
// The same with the image of the current program already made.
void fixMemoryPtrs(interfaces::Interpretable& ent, const std::vector<uint64_t>& image);

}  // namespace kestrodyn::applesoft
