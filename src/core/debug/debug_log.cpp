// The debug log's process-wide state, its line format and its batched writes.
#include "core/debug/debug_log.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <vector>

#include "base/clock.h"
#include "base/str_printf.h"
#include "files/host.h"

namespace kestrodyn::debug {

namespace {

constexpr size_t kBatch = 100;
// Beyond this many runs in one second the log is not started.
constexpr int kMaxSameSecond = 1000;

// Slots 1 to 9 run on their callers' tasks, so the state is guarded although
// only one run logs at a time.
std::mutex mu;
bool on = false;
std::FILE* file = nullptr;
std::string fileName;
std::vector<std::string> buffer;
Clock* clock = nullptr;

void WriteBuffered() {
  for (const std::string& l : buffer) (void)std::fwrite(l.data(), 1, l.size(), file);
  (void)std::fflush(file);
  buffer.clear();
}

void FlushLocked() {
  if (!file) return;
  WriteBuffered();
  (void)std::fclose(file);
  file = nullptr;
  fileName.clear();
}

std::string NameLocked() {
  const int64_t ns = (clock ? *clock : SystemClock()).NowNanos();
  const std::time_t t = static_cast<std::time_t>(ns / 1'000'000'000);
  std::tm tm{};
  localtime_r(&t, &tm);
  const std::string base = files::GetUserDirectory("Kestrodyn") +
                           StrPrintf("/quartz7_debug_%04d%02d%02d_%02d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                                     tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  std::error_code ec;
  std::string name = base + ".log";
  for (int n = 2; n <= kMaxSameSecond && std::filesystem::exists(name, ec); n++) name = base + StrPrintf("_%d.log", n);
  return name;
}

}  // namespace

void SetDebug(bool b) {
  if (b)
    StartLogging();
  else
    StopLogging();
  const std::lock_guard lock(mu);
  on = b;
}

void StartLogging() {
  const std::lock_guard lock(mu);
  FlushLocked();
  const std::string name = NameLocked();
  // "x": never replaces a file that appeared since the name was chosen.
  file = std::fopen(name.c_str(), "wbx");
  if (file) fileName = name;
}

void StopLogging() {
  const std::lock_guard lock(mu);
  FlushLocked();
}

void Flush() { StopLogging(); }

void FlushOpen() {
  const std::lock_guard lock(mu);
  if (file) WriteBuffered();
}

void Log(int64_t msSince, int64_t line, int64_t stmt, const std::string& component, const std::string& message) {
  const std::lock_guard lock(mu);
  if (!on || !file) return;
  buffer.push_back(StrPrintf("[%08lld.%06lld.%02lld] %5s %s\r\n", static_cast<long long>(msSince),
                             static_cast<long long>(line), static_cast<long long>(stmt), component.c_str(),
                             message.c_str()));
  if (buffer.size() > kBatch) WriteBuffered();
}

std::string GetLogFilename() {
  const std::lock_guard lock(mu);
  return NameLocked();
}

bool IsOn() {
  const std::lock_guard lock(mu);
  return on;
}

std::string CurrentFile() {
  const std::lock_guard lock(mu);
  return fileName;
}

void SetClock(Clock& c) {
  const std::lock_guard lock(mu);
  clock = &c;
}

}  // namespace kestrodyn::debug
