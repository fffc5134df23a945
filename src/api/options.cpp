// Where the service is and the tokens to send, from the environment and the installation's token file.
// No token has a value in the source.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>

#include "api/client.h"
#include "core/settings/settings.h"
#include "linkweave/client/line_socket.h"

namespace kestrodyn::api {

namespace {

constexpr size_t kTokenLength = 16;

// Accepts lower-case hexadecimal digits only, the alphabet InstallationToken draws from.
bool IsToken(const std::string& s) {
  if (s.size() != kTokenLength) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

}  // namespace

Result<std::string> InstallationToken(const std::string& folder) {
  const std::string path = folder + "/access.token";
  if (int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
    // Two spare bytes take a trailing CR LF and let a 17-digit text show its extra digit, so it is
    // refused instead of being cut to a valid 16.
    char buf[kTokenLength + 2] = {};
    const ssize_t n = read(fd, buf, sizeof buf);
    close(fd);
    std::string text(buf, n > 0 ? static_cast<size_t>(n) : 0);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (IsToken(text)) return text;
  }
  // Reached when the file cannot be opened or holds no valid token. The result is ignored because
  // the folder may already exist; a real failure shows when the temporary file is opened.
  mkdir(folder.c_str(), 0700);
  std::random_device rd;
  std::string token;
  static const char* hex = "0123456789abcdef";
  // Four random bits a digit, 64 in the token.
  for (size_t i = 0; i < kTokenLength; ++i) token += hex[rd() & 15];
  const std::string temp = path + ".tmp";
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return Error(std::string("access token: ") + std::strerror(errno));
  const std::string line = token + "\n";
  const bool wrote = write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  const bool closed = close(fd) == 0;
  // The rename comes after a complete write and close, so a reader finds the old file or the whole
  // new one, not a partial line.
  if (!wrote || !closed || rename(temp.c_str(), path.c_str()) != 0) {
    unlink(temp.c_str());
    return Error("access token: could not be written");
  }
  return token;
}

Options OptionsFromEnvironment() {
  Options o;
  std::string host;
  int port = -1;
  // Only the port is taken from this setting; Hostname stays empty unless KESTRODYN_SERVICE is
  // set.
  lwclient::SplitService(settings::ServerPort.Get(), host, port);
  if (port > 0) o.Port = port;
  const std::string service = Env("KESTRODYN_SERVICE");
  if (!service.empty()) {
    // A bare host keeps the port found so far, 6581 when the setting gave none.
    if (service.find(':') == std::string::npos) {
      o.Hostname = service;
    } else {
      lwclient::SplitService(service, host, port);
      o.Hostname = host;
      if (port > 0) o.Port = port;
    }
  }
  o.FallbackSession = Env("KESTRODYN_SESSION_TOKEN");
  o.LocalAccessToken = Env("KESTRODYN_ACCESS_TOKEN");
  const std::string home = Env("HOME");
  if (o.LocalAccessToken.empty() && !home.empty()) {
    auto token = InstallationToken(home + "/Kestrodyn");
    // A failure is not reported; the token just stays empty.
    if (token.Ok()) o.LocalAccessToken = *token;
  }
  return o;
}

}  // namespace kestrodyn::api
