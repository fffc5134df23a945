// kd_service_double -port N [-error | -silent] [-motd TEXT] [-account USER:PASSWORD[:NAME:GENDER:DOB:CELL:LOCATION]]...
//                   [-rows DB.TABLE=JSON]... [-instance HOST:PORT:PID]...
// A stateful stand-in for the network service on 127.0.0.1:N (0 takes a free port), for tests that run the program
// or kd_slot_script against it. It prints "listening on 127.0.0.1:PORT" first, then one line for every frame it gets
// (">") and sends ("<"), passwords masked, until SIGINT or SIGTERM. -error refuses every request, -silent answers
// none; TEXT takes the escapes \r \n \t \\ and \xNN.
#include <signal.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/console.h"
#include "support/service_double.h"

namespace {

using kestrodyn::testing::ServiceDouble;

int Usage(const std::string& why) {
  std::fprintf(stderr,
               "kd_service_double: %s\n"
               "usage: kd_service_double -port N [-error | -silent] [-motd TEXT] [-account USER:PASSWORD[:NAME:GENDER:"
               "DOB:CELL:LOCATION]]... [-rows DB.TABLE=JSON]... [-instance HOST:PORT:PID]...\n",
               why.c_str());
  return 2;
}

bool Number(const std::string& s, long lo, long hi, long& out) {
  char* end = nullptr;
  out = std::strtol(s.c_str(), &end, 10);
  return !s.empty() && *end == '\0' && out >= lo && out <= hi;
}

// C-style escapes, so a message of the day can hold line breaks and control characters.
bool Unescape(const std::string& s, std::string& out) {
  for (size_t i = 0; i < s.size(); i++) {
    if (s[i] != '\\') {
      out += s[i];
      continue;
    }
    if (++i >= s.size()) return false;
    switch (s[i]) {
      case 'r': out += '\r'; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case '\\': out += '\\'; break;
      case 'x': {
        if (i + 2 >= s.size() || !std::isxdigit(static_cast<unsigned char>(s[i + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(s[i + 2])))
          return false;
        out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
        i += 2;
        break;
      }
      default: return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  long port = -1;
  ServiceDouble::Mode mode = ServiceDouble::Mode::Answer;
  std::string motd;
  std::vector<ServiceDouble::Account> accounts;
  std::vector<std::string> rows;
  std::vector<kestrodyn::api::RemoteInstance> instances;
  for (int i = 1; i < argc; i++) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "-error" || a == "-silent") {
      mode = a == "-error" ? ServiceDouble::Mode::Error : ServiceDouble::Mode::Silent;
      continue;
    }
    if (a != "-port" && a != "-motd" && a != "-account" && a != "-rows" && a != "-instance")
      return Usage("unknown option " + a);
    if (!hasValue) return Usage(a + " needs a value");
    const std::string v = argv[++i];
    if (a == "-port") {
      if (!Number(v, 0, 65535, port)) return Usage("-port takes 0 to 65535");
    } else if (a == "-motd") {
      motd.clear();
      if (!Unescape(v, motd)) return Usage("-motd: a bad escape in " + v);
    } else if (a == "-account") {
      if (v.find(':') == std::string::npos || v.starts_with(":")) return Usage("-account takes USER:PASSWORD first");
      accounts.push_back(ServiceDouble::AccountFrom(v));
    } else if (a == "-rows") {
      if (v.find('.') == std::string::npos || v.find('=') == std::string::npos || v.find('.') > v.find('='))
        return Usage("-rows takes DB.TABLE=JSON");
      rows.push_back(v);
    } else {
      const size_t a1 = v.find(':'), a2 = a1 == std::string::npos ? a1 : v.find(':', a1 + 1);
      long p = 0, pid = 0;
      if (a1 == 0 || a2 == std::string::npos || !Number(v.substr(a1 + 1, a2 - a1 - 1), 0, 65535, p) ||
          !Number(v.substr(a2 + 1), 0, 1L << 30, pid))
        return Usage("-instance takes HOST:PORT:PID");
      instances.push_back({.Host = v.substr(0, a1), .Port = p, .PID = pid});
    }
  }
  if (port < 0) return Usage("-port is needed");

  // The signals are taken by sigwait below, never by a serving task.
  sigset_t quit;
  sigemptyset(&quit);
  sigaddset(&quit, SIGINT);
  sigaddset(&quit, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &quit, nullptr);

  ServiceDouble svc(static_cast<int>(port));
  if (svc.Failure()) {
    std::fprintf(stderr, "kd_service_double: %s\n", svc.Failure().Text().c_str());
    return 1;
  }
  svc.SetMode(mode);
  svc.SetMOTD(motd);
  for (auto& a : accounts) svc.AddAccount(std::move(a));
  for (auto& ri : instances) svc.AddInstance(std::move(ri));
  for (const std::string& r : rows) {
    const size_t dot = r.find('.'), eq = r.find('=');
    if (kestrodyn::Error e = svc.AddRows(r.substr(0, dot), r.substr(dot + 1, eq - dot - 1), r.substr(eq + 1)))
      return Usage("-rows " + r.substr(0, eq) + ": " + e.Text());
  }
  svc.SetTranscript([](const std::string& line) { kestrodyn::ConsoleWrite(line + "\n"); });
  kestrodyn::ConsoleWrite("listening on 127.0.0.1:" + std::to_string(svc.Port()) + "\n");
  int sig = 0;
  sigwait(&quit, &sig);
  return 0;
}
