// The system clipboard as the slot's editors read and write it: hooks the front end fills with its clipboard
// reader and writer.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/error.h"

namespace kestrodyn::apple2helpers {

// A clipboard read to be typed: its text up to the reader's bound, and how many characters came after it (a CR LF
// pair counted once, as a paste types it).
struct ClipboardText {
  std::string text;
  uint64_t more = 0;
};

using ClipboardReader = std::function<Result<std::string>()>;
using ClipboardPrefixReader = std::function<Result<ClipboardText>()>;
using ClipboardWriter = std::function<Error(const std::string&)>;
// Until one is set, reading and writing fail with "clipboard unavailable".
void SetClipboardReader(ClipboardReader reader);
void SetClipboardWriter(ClipboardWriter writer);
// The whole text; a text past the reader's bound is an error.
Result<std::string> ReadClipboard();
Error WriteClipboard(const std::string& utf8);
// For a paste typed as keys, which takes what it can and refuses the rest. Without a prefix reader, the whole text
// that ReadClipboard gives.
void SetClipboardPrefixReader(ClipboardPrefixReader reader);
Result<ClipboardText> ReadClipboardPrefix();
// The keys a paste types: the characters, each CR LF pair one CR.
std::u32string PasteKeys(std::string_view utf8);

}  // namespace kestrodyn::apple2helpers
