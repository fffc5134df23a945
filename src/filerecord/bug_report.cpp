// Report kinds and states by name.
#include "filerecord/bug_report.h"

namespace kestrodyn::filerecord {

std::string BugTypeString(BugType t) {
  switch (t) {
    case BugTypeBug: return "Bug";
    case BugTypeFeature: return "Feature";
    default: return "Invalid";
  }
}

std::string BugStateString(BugState s) {
  static const char* names[] = {"New", "Open", "Progress", "Waiting", "Retest", "Fixed", "Closed"};
  return s >= 0 && s <= BugStateClosed ? names[s] : "Invalid";
}

}  // namespace kestrodyn::filerecord
