// The system clipboard as the slot's editors read and write it: hooks the front end fills with its clipboard
// reader and writer.
#pragma once

#include <functional>
#include <string>

#include "base/error.h"

namespace kestrodyn::apple2helpers {

using ClipboardReader = std::function<Result<std::string>()>;
using ClipboardWriter = std::function<Error(const std::string&)>;
// Until one is set, reading and writing fail with "clipboard unavailable".
void SetClipboardReader(ClipboardReader reader);
void SetClipboardWriter(ClipboardWriter writer);
Result<std::string> ReadClipboard();
Error WriteClipboard(const std::string& utf8);

}  // namespace kestrodyn::apple2helpers
