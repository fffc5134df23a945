// Fresh stacks for deep nesting: a context switch on the same thread, so that thread-local state (the formula depth,
// a batch of memory changes, the listening unit) follows, announced to the sanitizers as a fiber switch.
#include "core/dialect/logo/stack_room.h"

#include <pthread.h>
#include <sys/mman.h>
#include <ucontext.h>

#include <algorithm>
#include <cstdint>
#include <exception>

#include "base/sanitizers.h"

#if defined(KESTRODYN_ASAN)
#include <sanitizer/common_interface_defs.h>
#endif
#if defined(KESTRODYN_TSAN)
#include <sanitizer/tsan_interface.h>
#endif

namespace kestrodyn::logo {

namespace {

constexpr size_t kGuardBytes = size_t{64} << 10;
constexpr size_t kMostRoomCounted = size_t{8} << 20;
// A fresh stack is reserved without backing and touched only as deep as the nesting goes. ThreadSanitizer keeps a
// record of calls of a fixed length for each stack (a thread's or a fiber's) and runs past its end on a deeper one,
// and it stores the call stack of every allocation: there stacks hold fewer levels each, and are smaller.
#if defined(KESTRODYN_TSAN)
constexpr size_t kFreshStackBytes = size_t{32} << 20;
constexpr int kLevelsPerStack = 400;
#else
constexpr size_t kFreshStackBytes = size_t{512} << 20;
constexpr int kLevelsPerStack = 1 << 30;
#endif

// The lowest address the code running now may use: the thread's own stack, or the fresh stack it is on.
thread_local const char* stackFloor = nullptr;
// Levels of nesting on the stack in use.
thread_local int stackLevels = 0;

const char* threadStackFloor() {
  pthread_attr_t attr;
  void* addr = nullptr;
  size_t size = 0;
  const bool known = pthread_getattr_np(pthread_self(), &attr) == 0;
  if (known) {
    (void)pthread_attr_getstack(&attr, &addr, &size);
    pthread_attr_destroy(&attr);
  }
  const char* here = static_cast<const char*>(__builtin_frame_address(0));
  // Unknown: count the 512 KB below the first check as the room there is.
  if (!known || !addr || here < static_cast<const char*>(addr)) return here - (size_t{512} << 10);
  // A main thread without a stack limit reports more than it may get: no more than 8 MB is counted on.
  const char* low = static_cast<const char*>(addr);
  const size_t room = std::min(static_cast<size_t>(here - low), kMostRoomCounted);
  return std::max(low + kGuardBytes, here - room);
}

struct Hop {
  const std::function<Error()>* fn = nullptr;
  Error result{};
  std::exception_ptr thrown{};
  ucontext_t back{};
  ucontext_t fiber{};
  char* base = nullptr;  // the mapping, its guard pages first
  const char* outerFloor = nullptr;
  int outerLevels = 0;
#if defined(KESTRODYN_ASAN)
  void* fakeStack = nullptr;
  const void* outerBottom = nullptr;
  size_t outerSize = 0;
#endif
#if defined(KESTRODYN_TSAN)
  void* outerFiber = nullptr;
  void* innerFiber = nullptr;
#endif
};

thread_local Hop* startingHop = nullptr;

[[noreturn]] void hopBody() {
  Hop& hop = *startingHop;
#if defined(KESTRODYN_ASAN)
  __sanitizer_finish_switch_fiber(nullptr, &hop.outerBottom, &hop.outerSize);
#endif
  stackFloor = hop.base + kGuardBytes;
  stackLevels = 0;
  try {
    hop.result = (*hop.fn)();
  } catch (...) {
    hop.thrown = std::current_exception();
  }
  stackFloor = hop.outerFloor;
  stackLevels = hop.outerLevels;
#if defined(KESTRODYN_TSAN)
  __tsan_switch_to_fiber(hop.outerFiber, 0);
#endif
#if defined(KESTRODYN_ASAN)
  // This stack is never entered again: its fake frames go.
  __sanitizer_start_switch_fiber(nullptr, hop.outerBottom, hop.outerSize);
#endif
  setcontext(&hop.back);
  __builtin_unreachable();
}

}  // namespace

size_t StackLeft() {
  if (!stackFloor) stackFloor = threadStackFloor();
  const char* here = static_cast<const char*>(__builtin_frame_address(0));
  return here > stackFloor ? static_cast<size_t>(here - stackFloor) : 0;
}

bool NeedsFreshStack() { return StackLeft() < kStackMargin || stackLevels >= kLevelsPerStack; }

StackLevel::StackLevel() { ++stackLevels; }
StackLevel::~StackLevel() { --stackLevels; }

Error OnFreshStack(const std::function<Error()>& fn) {
  if (!stackFloor) stackFloor = threadStackFloor();
  Hop hop;
  hop.fn = &fn;
  hop.outerFloor = stackFloor;
  hop.outerLevels = stackLevels;
  void* mem = mmap(nullptr, kFreshStackBytes, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
  if (mem == MAP_FAILED) return Error("OUT OF SPACE");
  hop.base = static_cast<char*>(mem);
  // An overflow past the margin faults instead of writing into other memory.
  (void)mprotect(hop.base, kGuardBytes, PROT_NONE);
  if (getcontext(&hop.fiber) != 0) {
    munmap(mem, kFreshStackBytes);
    return Error("OUT OF SPACE");
  }
  hop.fiber.uc_stack.ss_sp = hop.base + kGuardBytes;
  hop.fiber.uc_stack.ss_size = kFreshStackBytes - kGuardBytes;
  hop.fiber.uc_link = nullptr;
  makecontext(&hop.fiber, hopBody, 0);
  startingHop = &hop;
#if defined(KESTRODYN_TSAN)
  hop.outerFiber = __tsan_get_current_fiber();
  hop.innerFiber = __tsan_create_fiber(0);
  __tsan_switch_to_fiber(hop.innerFiber, 0);
#endif
#if defined(KESTRODYN_ASAN)
  __sanitizer_start_switch_fiber(&hop.fakeStack, hop.base + kGuardBytes, kFreshStackBytes - kGuardBytes);
#endif
  swapcontext(&hop.back, &hop.fiber);
#if defined(KESTRODYN_ASAN)
  __sanitizer_finish_switch_fiber(hop.fakeStack, nullptr, nullptr);
#endif
#if defined(KESTRODYN_TSAN)
  __tsan_destroy_fiber(hop.innerFiber);
#endif
  startingHop = nullptr;
  munmap(mem, kFreshStackBytes);
  if (hop.thrown) std::rethrow_exception(hop.thrown);
  return hop.result;
}

}  // namespace kestrodyn::logo
