// The program's only writer to standard output and standard error (text and the process log), and the capture
// that lets tests read what it would have printed.
#pragma once

#include <string>
#include <string_view>

namespace kestrodyn {

// The one place that writes to the process's standard output and standard
// error. Everything else (the print wrapper, dumps, the process log) comes
// through here, so tests can capture what the program prints.

void ConsoleWrite(std::string_view text);

// One line of the process log on standard error, prefixed with the date and
// time ("2006/01/02 15:04:05 ").
void ProcessLog(std::string_view line);

// While alive, output and process-log lines are collected instead of written.
// Captures nest; the innermost one collects.
class ConsoleCapture {
 public:
  ConsoleCapture();
  ~ConsoleCapture();
  ConsoleCapture(const ConsoleCapture&) = delete;
  ConsoleCapture& operator=(const ConsoleCapture&) = delete;

  std::string Output() const;
  // Process-log lines without their date and time prefix, each ending in "\n".
  std::string Log() const;

 private:
  friend void ConsoleWrite(std::string_view);
  friend void ProcessLog(std::string_view);
  ConsoleCapture* outer_;
  std::string output_;
  std::string log_;
};

}  // namespace kestrodyn
