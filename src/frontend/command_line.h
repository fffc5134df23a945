// The program's command line: its option table, the parser with its usage text, and what the options do
// before the memory map and the window exist.
//
//   CommandLineOutcome o = ParseCommandLine(args);          // args without the program name
//   if (o.ExitCode >= 0) { ConsoleWrite(o.Message); return o.ExitCode; }   // usage error (2) or help (0)
//   if (auto code = ApplyCommandLine(o.Options)) return *code;   // -version, -arch, -cache-extract
//   update::Config u = UpdateConfigFor(o.Options, update::ConfigFromEnvironment());
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"

namespace kestrodyn::update {
struct Config;
}

namespace kestrodyn::frontend {

inline constexpr int kShareSlots = 10;
inline constexpr int kFirstSharePort = 8580;
inline constexpr int kMinFPS = 1;
inline constexpr int kMaxFPS = 60;
// The profiling endpoint only ever listens on the loopback address.
inline constexpr const char* kProfilingHost = "127.0.0.1";
inline constexpr int kProfilingPort = 6060;

struct CommandLineOptions {
  std::string backend = "localhost";
  std::string server{};  // none: no network at all unless the user names a server
  bool version = false;
  bool noUpdate = false;
  bool traceCPU = false;
  bool traceMem = false;
  bool profileCPU = false;
  bool heatmap = false;
  bool testing = false;
  bool measureRemote = false;
  bool arch = false;
  std::string drive1{};
  std::string drive2{};
  int64_t gotoAddr = -1;
  std::string bankenable{};
  bool debug = false;
  bool hqaudio = false;
  bool fullscreen = false;
  bool nolog = false;
  int64_t fps = 30;
  bool local = false;
  bool offline = false;
  bool verbose = false;
  bool localhelp = false;
  int64_t abuffer = 384;
  bool pprof = false;
  bool drive1wp = false;
  bool drive2wp = false;
  std::string cacheExtract{};
  std::string pcmOut{};
  std::string port = "6581";
  std::array<bool, kShareSlots> share{};
  std::array<int64_t, kShareSlots> shareport{};

  CommandLineOptions();
};

struct CommandLineOutcome {
  CommandLineOptions Options;
  // -1: go on; 0: help was asked for; 2: a usage error. Message is what to print then.
  int ExitCode = -1;
  std::string Message;
};

// Single- or double-dash names; "-name=value" or "-name value"; a flag takes "-name" or "-name=true|false".
// Parsing stops at "--" or the first argument that is not an option.
CommandLineOutcome ParseCommandLine(const std::vector<std::string>& args);
// Every option with its help text and default.
std::string Usage();

// Writes the options into the process-wide settings and switches, in start-up order. Returns the exit
// status when the process must end now: -cache-extract (0 when extracted, 1 with the error printed),
// -version and -arch (0, their line printed).
std::optional<int> ApplyCommandLine(const CommandLineOptions& o);

// The updater's configuration under the options: the testing channel, and no update server at all unless
// the configured one speaks HTTPS (whose certificate the fetching side verifies).
update::Config UpdateConfigFor(const CommandLineOptions& o, update::Config configured);

inline constexpr int kConnectAttempts = 4;

// The start-up task's connection to the service: no attempt without a server or with -offline, else up to
// four attempts with the server's name. Without a connection: the fallback diagnostic, EBOOT on, DONTLOG on
// and fallback() (which clears the file layer's system mode). Returns whether it connected.
bool ConnectService(const CommandLineOptions& o, const std::function<Error(const std::string& host)>& networkInit,
                    const std::function<void()>& fallback);

}  // namespace kestrodyn::frontend
