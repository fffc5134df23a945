// Crash reports: a local copy first, the service only by consent.
#include "core/crash_report.h"

#include <execinfo.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "api/client.h"
#include "base/clock.h"
#include "core/producer.h"
#include "filerecord/bug_report.h"
#include "files/file_layer.h"
#include "fmt/kfmt.h"
#include "utils/files.h"

namespace kestrodyn::core {

std::string StackTrace() {
  void* frames[64];
  const int n = backtrace(frames, 64);
  std::string out;
  // The names and the array pointing to them are one allocated block, so a single free releases
  // everything. When that allocation fails the trace stays empty.
  if (char** names = backtrace_symbols(frames, n)) {
    for (int i = 0; i < n; i++) {
      out += names[i];
      out += "\n\t";
    }
    std::free(names);
  }
  // The cut counts bytes, so the last frame may end partway through its name.
  if (out.size() > kMaxStackTrace) out.resize(kMaxStackTrace);
  return out;
}

bool CrashReportsOptedIn() {
  const char* v = std::getenv(kSendCrashReportsEnv);
  // Only the exact text "1" opts in; an unset variable, "true" or "01" does not.
  return v && std::string_view(v) == "1";
}

Result<std::string> WriteCrashReport(const filerecord::BugReport& r, Clock& clock, const std::string& folder) {
  std::string dir = folder;
  if (dir.empty()) {
    auto fl = files::Layer();
    if (!fl) return Error("no user folder");
    dir = fl->UserFolder() + "/Crashes";
  }
  // A folder that already exists is no error here, so ec reports only a real failure to create it.
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return Error(ec.message());
  const std::time_t secs = static_cast<std::time_t>(clock.NowNanos() / 1'000'000'000);
  std::tm t{};
  gmtime_r(&secs, &t);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &t);
  // Crashes within one second each keep their own file.
  std::string base = dir + "/crash-" + stamp;
  // Only the .txt name is tested: if crash-<stamp>.txt exists, the next report tries "-2", then
  // "-3".
  for (int n = 2; std::filesystem::exists(base + ".txt", ec) && n < 1000; n++)
    base = dir + "/crash-" + stamp + "-" + std::to_string(n);
  const std::string text = r.Summary + "\n" + r.Body + "\n";
  const std::vector<uint8_t> doc = r.ToBSON();
  // The .bson goes first, so the .txt, whose name the loop above tests and the caller receives, is
  // begun only after the full report was written.
  if (Error e = utils::WriteBinaryFile(base + ".bson", doc)) return e;
  if (Error e = utils::WriteBinaryFile(base + ".txt", std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())))
    return e;
  return base + ".txt";
}

// The result describes the local copy alone. A failed write is printed but does not prevent
// sending, and a failed send is printed without changing what is returned.
Result<std::string> FileCrashReport(const filerecord::BugReport& r, Clock& clock, const std::string& folder) {
  auto where = WriteCrashReport(r, clock, folder);
  if (where.Ok())
    kfmt::RPrintf("Crash report written to %s\n", *where);
  else
    kfmt::RPrintf("Crash report not written: %s\n", where.Err().Text());
  if (!CrashReportsOptedIn()) return where;
  // Consent is checked before the connection is even looked up.
  if (auto conn = api::CONN(); conn && conn->HasTransport()) {
    if (Error e = conn->CreateUpdateBug(r)) kfmt::RPrintf("Crash report not sent: %s\n", e.Text());
  }
  return where;
}

}  // namespace kestrodyn::core
