// Reading the system clipboard as text for the paste key: a clipboard tool run directly (no
// shell), given up after a time-out, its output refused beyond a size cap.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "base/error.h"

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
};

// Runs argv[0] (looked up on PATH) with the rest as its arguments and returns what it wrote to
// its standard output; it is killed when it outlives the time-out or writes more than maxBytes.
Result<std::string> RunForOutput(const std::vector<std::string>& argv, std::chrono::nanoseconds timeout,
                                 size_t maxBytes, Clock& clock);

// xclip, else xsel, within one time-out together.
class ToolClipboardReader : public ClipboardReader {
 public:
  explicit ToolClipboardReader(Clock& clock) : clock_(clock) {}
  Result<std::string> Read() override;

 private:
  Clock& clock_;
};

}  // namespace kestrodyn::frontend
