// The process's debug log: a program run with debugging on writes every direct command and assignment, stamped with
// run time, line and statement, to one text file in the user folder.
//
//   debug::SetDebug(true);                      // a new file "quartz7_debug_<date>_<time>.log"
//   debug::Log(1234, 20, 1, "VAR", "A=5");      // "[00001234.000020.01]   VAR A=5\r\n", buffered
//   debug::SetDebug(false);                     // the rest written, the file closed
//
// Lines are written in batches of 101 and at the end. A log that cannot be created leaves the run going without
// one; write errors drop the lines.
#pragma once

#include <cstdint>
#include <string>

namespace kestrodyn {
class Clock;
}

namespace kestrodyn::debug {

void SetDebug(bool b);
void StartLogging();
void StopLogging();
// Writes the buffered lines and closes the file.
void Flush();
// Writes the buffered lines; the file stays open.
void FlushOpen();
void Log(int64_t msSince, int64_t line, int64_t stmt, const std::string& component, const std::string& message);
// A name not yet taken: a second run in the same second gets "_2" before ".log", and so on.
std::string GetLogFilename();
bool IsOn();
// The path of the open log file, empty when there is none.
std::string CurrentFile();
// The clock that dates the file names (the real one by default).
void SetClock(Clock& clock);

}  // namespace kestrodyn::debug
