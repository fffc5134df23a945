// The heap's bounds and its trim, through glibc's allocator.
#include "base/heap.h"

#include <malloc.h>

namespace kestrodyn {

void ReturnLargeBlocks() {
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(kOwnPagesBytes));
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(kHeapTopBytes));
}

void GiveBackFreeHeap() { malloc_trim(0); }

}  // namespace kestrodyn
