// The updater: nothing is fetched or run unless an update server and a signing key are both configured.
#include "update/updater.h"

#include <cstdlib>

namespace kestrodyn::update {

namespace {

std::string Base(const Config& c) { return c.Server + "/" + c.CHANNEL + "/" + c.PLATFORM; }

}  // namespace

std::string Config::VERSION_CHECK_URL() const { return Base(*this) + "/current/version"; }
std::string Config::CHECKSUM_CHECK_URL() const { return Base(*this) + "/current/checksum.sha256"; }
std::string Config::APP_DOWNLOAD_URL() const { return Base(*this) + "/current/package.xz"; }

Config ConfigFromEnvironment() {
  Config c;
  if (const char* s = std::getenv("KESTRODYN_UPDATE_SERVER")) c.Server = s;
  if (const char* k = std::getenv("KESTRODYN_UPDATE_KEY")) c.SigningKey = k;
  return c;
}

Error CheckAndDownload(const Config& config, const std::function<void(const std::string&)>& out) {
  const char* why = config.Server.empty() || config.SigningKey.empty() ? kNoServer : kNoDownload;
  if (out) out(std::string(why) + "\r\n");
  return Error(why);
}

}  // namespace kestrodyn::update
