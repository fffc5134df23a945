// Where crash reports go: always a copy of its own under the user folder ("Kestrodyn/Crashes"), and to the
// service only when the user has opted in (KESTRODYN_SEND_CRASH_REPORTS=1) and a connection exists.
//
//   auto where = core::FileCrashReport(report, clock);   // the local file, or why it could not be written
#pragma once

#include <string>

#include "base/error.h"

namespace kestrodyn {
class Clock;
}
namespace kestrodyn::filerecord {
struct BugReport;
}

namespace kestrodyn::core {

inline constexpr const char* kSendCrashReportsEnv = "KESTRODYN_SEND_CRASH_REPORTS";

// The calling task's stack, one frame a line, cut to the report's limit (kMaxStackTrace bytes).
std::string StackTrace();

// Whether the user has opted in to sending crash reports.
bool CrashReportsOptedIn();

// Writes the report under folder ("" is the user folder's "Crashes"): "crash-<UTC time>[-n].txt" with the
// summary and body, and beside it ".bson" with the whole report, attachments included. Returns the text file.
Result<std::string> WriteCrashReport(const filerecord::BugReport& r, Clock& clock, const std::string& folder = "");

// Writes the report, prints where, and sends it when the user has opted in. Returns the text file.
Result<std::string> FileCrashReport(const filerecord::BugReport& r, Clock& clock, const std::string& folder = "");

}  // namespace kestrodyn::core
