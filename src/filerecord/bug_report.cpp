// Report kinds and states by name.
#include "filerecord/bug_report.h"

#include <algorithm>

namespace kestrodyn::filerecord {

// Makes times from millisecond counts and names from numbers; clamping before the conversion to
// the clock's finer tick keeps it from overflowing.
BugTime BugTimeFromMillis(int64_t ms) {
  constexpr int64_t kLimit = std::chrono::duration_cast<std::chrono::milliseconds>(BugTime::duration::max()).count();
  return BugTime(std::chrono::milliseconds(std::clamp(ms, -kLimit, kLimit)));
}

std::string BugTypeString(BugType t) {
  switch (t) {
    case BugTypeBug: return "Bug";
    case BugTypeFeature: return "Feature";
    default: return "Invalid";
  }
}

std::string BugStateString(BugState s) {
  // Indexed by state, so the order must follow the BugState constants, New at 0 to Closed at 6.
  static const char* names[] = {"New", "Open", "Progress", "Waiting", "Retest", "Fixed", "Closed"};
  return s >= 0 && s <= BugStateClosed ? names[s] : "Invalid";
}

}  // namespace kestrodyn::filerecord
