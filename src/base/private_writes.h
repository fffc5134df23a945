// PrivateWrites: a scope around the filling of a buffer no other task sees yet, for the thread sanitizer's sake.
#pragma once

#include "base/sanitizers.h"

// Marks the writes of a stretch of code that fills a buffer only the calling task can see yet. The thread
// sanitizer can keep stale shadow for pages that are mapped again, and it then checks each word of such a
// buffer the slow way: a slot image took it minutes. Outside that build the scope is empty.
#ifdef KESTRODYN_TSAN
extern "C" void AnnotateIgnoreWritesBegin(const char* file, int line);
extern "C" void AnnotateIgnoreWritesEnd(const char* file, int line);
#endif

namespace kestrodyn {

class PrivateWrites {
 public:
#ifdef KESTRODYN_TSAN
  PrivateWrites() { AnnotateIgnoreWritesBegin(__FILE__, __LINE__); }
  ~PrivateWrites() { AnnotateIgnoreWritesEnd(__FILE__, __LINE__); }
#else
  // User-provided, so that a scope of its own is not an unused variable.
  PrivateWrites() {}
  ~PrivateWrites() {}
#endif
  PrivateWrites(const PrivateWrites&) = delete;
  PrivateWrites& operator=(const PrivateWrites&) = delete;
};

}  // namespace kestrodyn
