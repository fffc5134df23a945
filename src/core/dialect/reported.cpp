// The "already shown" marker.
#include "core/dialect/reported.h"

namespace kestrodyn::dialect {

const Error& Reported() {
  // No message text starts with a control character.
  static const Error marker("\x01shown");
  return marker;
}

bool IsReported(const Error& err) { return err == Reported(); }

}  // namespace kestrodyn::dialect
