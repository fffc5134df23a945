// Standard output and the dated process log on standard error, behind one lock, or into a test's capture.
#include "base/console.h"

#include <cstdio>
#include <ctime>
#include <mutex>

namespace kestrodyn {

namespace {
// Text goes to the standard streams, or into the strings of the innermost ConsoleCapture while one
// exists. Captures form a stack through outer_, so they must be destroyed in the reverse order of
// their construction. The one mutex guards the active pointer, the captured strings and the stream
// writes.
std::mutex consoleMutex;
ConsoleCapture* activeCapture = nullptr;
}  // namespace

ConsoleCapture::ConsoleCapture() {
  std::lock_guard lock(consoleMutex);
  outer_ = activeCapture;
  activeCapture = this;
}

ConsoleCapture::~ConsoleCapture() {
  std::lock_guard lock(consoleMutex);
  activeCapture = outer_;
}

// Returns a copy made under the lock, since other tasks may be appending.
std::string ConsoleCapture::Output() const {
  std::lock_guard lock(consoleMutex);
  return output_;
}

std::string ConsoleCapture::Log() const {
  std::lock_guard lock(consoleMutex);
  return log_;
}

void ConsoleWrite(std::string_view text) {
  std::lock_guard lock(consoleMutex);
  if (activeCapture) {
    activeCapture->output_.append(text);
    return;
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void ProcessLog(std::string_view line) {
  std::lock_guard lock(consoleMutex);
  if (activeCapture) {
    activeCapture->log_.append(line);
    activeCapture->log_.push_back('\n');
    return;
  }
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y/%m/%d %H:%M:%S ", &local);
  std::fprintf(stderr, "%s%.*s\n", stamp, static_cast<int>(line.size()), line.data());
}

}  // namespace kestrodyn
