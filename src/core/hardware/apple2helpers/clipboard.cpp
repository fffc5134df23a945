// The clipboard reader and writer hooks.
#include "core/hardware/apple2helpers/clipboard.h"

#include <mutex>

namespace kestrodyn::apple2helpers {

namespace {
std::mutex mu;
ClipboardReader reader;
ClipboardWriter writer;
constexpr char kUnavailable[] = "clipboard unavailable";
}  // namespace

void SetClipboardReader(ClipboardReader r) {
  const std::lock_guard lock(mu);
  reader = std::move(r);
}

void SetClipboardWriter(ClipboardWriter w) {
  const std::lock_guard lock(mu);
  writer = std::move(w);
}

Result<std::string> ReadClipboard() {
  ClipboardReader r;
  {
    const std::lock_guard lock(mu);
    r = reader;
  }
  if (!r) return Error(kUnavailable);
  return r();
}

Error WriteClipboard(const std::string& utf8) {
  ClipboardWriter w;
  {
    const std::lock_guard lock(mu);
    w = writer;
  }
  if (!w) return Error(kUnavailable);
  return w(utf8);
}

}  // namespace kestrodyn::apple2helpers
