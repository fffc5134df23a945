// The clipboard reader and writer hooks.
#include "core/hardware/apple2helpers/clipboard.h"

#include <mutex>

#include "utils/utf8.h"

namespace kestrodyn::apple2helpers {

namespace {
// Guards the three hooks below. It is held just long enough to copy or replace one, not while a
// hook runs.
std::mutex mu;
ClipboardReader reader;
ClipboardPrefixReader prefixReader;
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
    // The copy lets the hook run after the lock is gone. A hook that called one of the setters
    // with mu still held would deadlock, since std::mutex is not recursive.
    r = reader;
  }
  // Calling an empty std::function would throw, so an unset hook is turned into an error first.
  if (!r) return Error(kUnavailable);
  return r();
}

void SetClipboardPrefixReader(ClipboardPrefixReader r) {
  const std::lock_guard lock(mu);
  prefixReader = std::move(r);
}

Result<ClipboardText> ReadClipboardPrefix() {
  ClipboardPrefixReader r;
  {
    const std::lock_guard lock(mu);
    r = prefixReader;
  }
  if (r) return r();
  // ReadClipboard locks mu itself, so the lock above must be released by now. The fallback text is
  // complete, so more stays 0.
  Result<std::string> whole = ReadClipboard();
  if (!whole) return whole.Err();
  return ClipboardText{.text = std::move(*whole)};
}

std::u32string PasteKeys(std::string_view utf8) {
  std::u32string keys = utils::DecodeUTF8(utf8);
  size_t out = 0;
  for (size_t i = 0; i < keys.size(); i++) {
    if (keys[i] == U'\r' && i + 1 < keys.size() && keys[i + 1] == U'\n') i++;
    keys[out++] = keys[i];
  }
  keys.resize(out);
  return keys;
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
