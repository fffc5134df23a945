// The system clipboard as the slots read and write it: hooks the front end fills with its clipboard tools.
#pragma once

#include <functional>
#include <string>

#include "base/error.h"

namespace kestrodyn::apple2helpers {

using ClipboardReader = std::function<Result<std::string>()>;
// Until one is set, reading fails with "clipboard unavailable".
void SetClipboardReader(ClipboardReader reader);
Result<std::string> ReadClipboard();

using ClipboardWriter = std::function<Error(const std::string&)>;
// Until one is set, writing fails with "clipboard unavailable".
void SetClipboardWriter(ClipboardWriter writer);
Error WriteClipboard(const std::string& text);

}  // namespace kestrodyn::apple2helpers
