// The updater. Updates come only from an update server the user configures, and only packages signed with a
// key the user configures would ever be installed; without both, checking reports that and does nothing.
//
//   update::Config cfg = update::ConfigFromEnvironment();
//   Error e = update::CheckAndDownload(cfg, [&](const std::string& line) { buffer.PutStr(line); });
#pragma once

#include <functional>
#include <string>

#include "base/error.h"

namespace kestrodyn::update {

inline constexpr const char* kNoServer = "No update server is configured.";
inline constexpr const char* kNoDownload = "Downloading updates is not available in this build.";

struct Config {
  std::string Server{};      // "http://host[:port]"; empty: none
  std::string SigningKey{};  // the key updates must be signed with; empty: none
  std::string CHANNEL = "stable";
  std::string PLATFORM = "linux/amd64";

  std::string VERSION_CHECK_URL() const;
  std::string CHECKSUM_CHECK_URL() const;
  std::string APP_DOWNLOAD_URL() const;
};

// From KESTRODYN_UPDATE_SERVER and KESTRODYN_UPDATE_KEY.
Config ConfigFromEnvironment();

// Writes its messages through `out`; the error says why nothing was installed.
Error CheckAndDownload(const Config& config, const std::function<void(const std::string&)>& out);

}  // namespace kestrodyn::update
