// Reading the system clipboard as text for the paste key: a clipboard tool run directly (no
// shell), given up after a time-out, its output refused beyond a size cap, or for a paste cut there.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "base/error.h"
#include "core/hardware/apple2helpers/clipboard.h"

namespace kestrodyn {
class Clock;
}

namespace kestrodyn::frontend {

constexpr std::chrono::milliseconds kClipboardTimeout{1000};
constexpr size_t kMaxClipboardBytes = 1u << 20;

class ClipboardReader {
 public:
  virtual ~ClipboardReader() = default;
  virtual Result<std::string> Read() = 0;
  // For a paste typed as keys: the text up to the cap and the count of characters after it. This one is Read's
  // whole text.
  virtual Result<apple2helpers::ClipboardText> ReadPrefix();
};

// Runs argv[0] (looked up on PATH) with the rest as its arguments and returns what it wrote to
// its standard output; it is killed when it outlives the time-out or writes more than maxBytes. With more given, a
// longer output is no error: the text keeps the characters that fit whole within maxBytes, and *more counts the
// characters after them (UTF-8 lead bytes, CR LF once) up to the tool's end.
Result<std::string> RunForOutput(const std::vector<std::string>& argv, std::chrono::nanoseconds timeout,
                                 size_t maxBytes, Clock& clock, uint64_t* more = nullptr);

// xclip, else xsel, within one time-out together.
class ToolClipboardReader : public ClipboardReader {
 public:
  explicit ToolClipboardReader(Clock& clock) : clock_(clock) {}
  Result<std::string> Read() override;
  Result<apple2helpers::ClipboardText> ReadPrefix() override;

 private:
  Result<std::string> Run(uint64_t* more);
  Clock& clock_;
};

}  // namespace kestrodyn::frontend
