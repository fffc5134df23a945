/*
 * Runs the updater's check over combinations of server and key, comparing the returned error with
 * the text handed to the print callback, then pins the three addresses built from a server and
 * channel.
 */
#include "update/updater.h"

#include <gtest/gtest.h>

namespace kestrodyn::update {
namespace {

TEST(Updater, ReportsWhenNoServerOrKeyIsConfigured) {
  struct Case {
    std::string server, key, want;
  } cases[] = {
      {"", "", kNoServer},
      {"http://updates.example", "", kNoServer},
      {"", "key", kNoServer},
      {"http://updates.example", "key", kNoDownload},
  };
  for (const Case& c : cases) {
    std::string printed;
    Error err = CheckAndDownload(Config{.Server = c.server, .SigningKey = c.key}, [&](const std::string& s) { printed += s; });
    EXPECT_EQ(err.Text(), c.want);
    // The callback's pieces are joined first, so a missing line end or any additional output fails
    // too.
    EXPECT_EQ(printed, c.want + "\r\n");
  }
}

// The config sets no platform, yet linux/amd64 is expected in each path.
TEST(Updater, URLsUnderChannelAndPlatform) {
  Config c{.Server = "http://u.example:8080", .CHANNEL = "testing"};
  EXPECT_EQ(c.VERSION_CHECK_URL(), "http://u.example:8080/testing/linux/amd64/current/version");
  EXPECT_EQ(c.CHECKSUM_CHECK_URL(), "http://u.example:8080/testing/linux/amd64/current/checksum.sha256");
  EXPECT_EQ(c.APP_DOWNLOAD_URL(), "http://u.example:8080/testing/linux/amd64/current/package.xz");
}

}  // namespace
}  // namespace kestrodyn::update
