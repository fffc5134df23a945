// The clipboard reader hook.
#include "core/hardware/apple2helpers/clipboard.h"

#include <mutex>

namespace kestrodyn::apple2helpers {

namespace {
std::mutex mu;
ClipboardReader reader;
}  // namespace

void SetClipboardReader(ClipboardReader r) {
  const std::lock_guard lock(mu);
  reader = std::move(r);
}

Result<std::string> ReadClipboard() {
  ClipboardReader r;
  {
    const std::lock_guard lock(mu);
    r = reader;
  }
  if (!r) return Error("clipboard unavailable");
  return r();
}

}  // namespace kestrodyn::apple2helpers
