// The clipboard reader and writer hooks.
#include "core/hardware/apple2helpers/clipboard.h"

#include <mutex>

namespace kestrodyn::apple2helpers {

namespace {
std::mutex mu;
ClipboardReader reader;
ClipboardWriter writer;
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

void SetClipboardWriter(ClipboardWriter w) {
  const std::lock_guard lock(mu);
  writer = std::move(w);
}

Error WriteClipboard(const std::string& text) {
  ClipboardWriter w;
  {
    const std::lock_guard lock(mu);
    w = writer;
  }
  if (!w) return Error("clipboard unavailable");
  return w(text);
}

}  // namespace kestrodyn::apple2helpers
