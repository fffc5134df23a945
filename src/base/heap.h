// How the process's heap gives memory back to the system: large blocks have pages of their own, and the free
// memory a burst of large buffers leaves (a snapshot, a save state, a flood of messages) goes back.
//
//   ReturnLargeBlocks();   // once, as the program starts
//   ...
//   GiveBackFreeHeap();    // when a burst is over: every heap's free pages go back
#pragma once

#include <cstddef>

namespace kestrodyn {

// A block at least this large is mapped on its own and unmapped when freed.
inline constexpr size_t kOwnPagesBytes = size_t{1} << 20;
// A heap's free top past this goes back at the next free.
inline constexpr size_t kHeapTopBytes = size_t{4} << 20;

// Fixes both bounds. Left to itself the allocator raises them each time a mapped block is freed, up to 32 and
// 64 MiB, after which a thread's heap keeps whatever its largest burst took for the rest of the run.
void ReturnLargeBlocks();
// Hands the free pages of every heap back, the tops of the threads' own heaps apart (the bounds above see to
// those).
void GiveBackFreeHeap();

}  // namespace kestrodyn
