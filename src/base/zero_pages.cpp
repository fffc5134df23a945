// Anonymous pages for ZeroPagesAllocator.
#include "base/zero_pages.h"

#include <sys/mman.h>

namespace kestrodyn {

// Failure becomes null, which the allocator turns into bad_alloc; unmapping needs the same byte
// count as mapping did.
void* MapZeroPages(size_t bytes) {
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return p == MAP_FAILED ? nullptr : p;
}

void UnmapZeroPages(void* p, size_t bytes) noexcept { (void)munmap(p, bytes); }

}  // namespace kestrodyn
