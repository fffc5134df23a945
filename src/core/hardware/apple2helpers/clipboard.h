// The system clipboard as the slot's editors read it: a hook the front end fills with its clipboard reader.
#pragma once

#include <functional>
#include <string>

#include "base/error.h"

namespace kestrodyn::apple2helpers {

using ClipboardReader = std::function<Result<std::string>()>;
// Until one is set, reading fails with "clipboard unavailable".
void SetClipboardReader(ClipboardReader reader);
Result<std::string> ReadClipboard();

}  // namespace kestrodyn::apple2helpers
