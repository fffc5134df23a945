// The command line: parsing, usage errors, and what the options write before the window exists.
#include "frontend/command_line.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "base/console.h"
#include "core/settings/settings.h"
#include "fmt/kfmt.h"
#include "update/updater.h"

namespace kestrodyn::frontend {
namespace {

// Covers the accepted spellings: one or two dashes, a value after a space or an equals sign, and a
// flag that is true when bare and false with "=false".
TEST(CommandLine, ParsesValuesAndFlags) {
  auto o = ParseCommandLine({"-goto", "768", "--port=7000", "-offline", "-share-3", "-sport-3", "9000", "-verbose=false",
                             "-bankenable", "LC,AUX", "-fps", "60", "rest", "-version"});
  // An ExitCode of -1 means the program carries on; 0 and 2 are codes to exit with.
  ASSERT_EQ(o.ExitCode, -1) << o.Message;
  EXPECT_EQ(o.Options.gotoAddr, 768);
  EXPECT_EQ(o.Options.port, "7000");
  EXPECT_TRUE(o.Options.offline);
  EXPECT_TRUE(o.Options.share[3]);
  EXPECT_EQ(o.Options.shareport[3], 9000);
  // Slot 4 was not named, so its default port stays while slot 3 takes 9000.
  EXPECT_EQ(o.Options.shareport[4], 8584);
  EXPECT_FALSE(o.Options.verbose);
  EXPECT_EQ(o.Options.fps, 60);
  EXPECT_FALSE(o.Options.version) << "parsing stops at the first argument that is not an option";
  EXPECT_TRUE(o.Options.server.empty()) << "no service unless the user names one";
}

// The numeric cases sit at or beyond the edges: 0 and 61 are the nearest values outside 1 to 60,
// 70000 is above the highest 16-bit address 65535, and 0 is no usable port.
TEST(CommandLine, UsageErrorsExitTwo) {
  struct Case {
    std::vector<std::string> args;
    std::string want;
  };
  for (const Case& c : std::vector<Case>{
           {.args = {"-fps", "0"}, .want = "-fps must be from 1 to 60"},
           {.args = {"-fps=61"}, .want = "-fps must be from 1 to 60"},
           {.args = {"-fps", "ten"}, .want = "invalid value \"ten\" for flag -fps"},
           {.args = {"-nosuch"}, .want = "flag provided but not defined: -nosuch"},
           {.args = {"-server"}, .want = "flag needs an argument: -server"},
           {.args = {"-offline=maybe"}, .want = "invalid boolean value"},
           {.args = {"-goto", "70000"}, .want = "-goto must be an address"},
           {.args = {"-port", "x"}, .want = "-port must be a port"},
           {.args = {"-sport-2", "0"}, .want = "-sport-2 must be a port"},
       }) {
    auto o = ParseCommandLine(c.args);
    EXPECT_EQ(o.ExitCode, 2) << c.args[0];
    EXPECT_NE(o.Message.find(c.want), std::string::npos) << o.Message;
    // The help line of one option stands for the whole usage text, which comes with the error
    // whatever the error was.
    EXPECT_NE(o.Message.find("Target frames per second (default 30)"), std::string::npos);
  }
  // Asking for help gives the same kind of text but is no error, so the code is 0.
  auto help = ParseCommandLine({"-help"});
  EXPECT_EQ(help.ExitCode, 0);
  EXPECT_NE(help.Message.find("-sport-9 int"), std::string::npos);
}

// The settings are process-wide, so the three rounds build on each other: a marker text is put
// into the boot volume before the second and third to tell a write from no write.
TEST(CommandLine, SettingsWritten) {
  auto o = ParseCommandLine({"-goto", "0", "-port", "7000", "-bankenable", "LC", "-drive1", "a.dsk", "-localhelp",
                             "-fullscreen", "-drive2wp", "-debug"});
  ASSERT_EQ(o.ExitCode, -1);
  ConsoleCapture cap;
  // nullopt means that no option asked for an early exit and start-up goes on.
  EXPECT_EQ(ApplyCommandLine(o.Options), std::nullopt);
  // Address 0 counts as given: it must not be mistaken for an absent -goto, which leaves the
  // volume alone as the last round shows.
  EXPECT_EQ(settings::PureBootVolume[0].Get(), "ram:0x0000");
  EXPECT_EQ(settings::ServerPort.Get(), ":7000");
  EXPECT_EQ(settings::PureBootBanks.Get(), std::vector<std::string>{"LC"});
  EXPECT_EQ(settings::SplashDisk.Get(), "local:a.dsk");
  EXPECT_EQ(settings::HelpBase.Get(), "/local/help");
  EXPECT_FALSE(settings::Windowed.load());
  EXPECT_TRUE(settings::PureBootVolumeWP2[0].load());
  EXPECT_EQ(settings::PureBootDebugCommand.Get(), "");

  settings::PureBootVolume[0].Set("untouched");
  // The address may be written in hex, 0x300 being 768, and the bank list is split at the comma.
  auto two = ParseCommandLine({"-bankenable", "LC,AUX", "-verbose", "-goto", "0x300"});
  EXPECT_EQ(ApplyCommandLine(two.Options), std::nullopt);
  EXPECT_EQ(settings::PureBootBanks.Get(), (std::vector<std::string>{"LC", "AUX"}));
  EXPECT_EQ(settings::PureBootVolume[0].Get(), "ram:0x0300");
  EXPECT_NE(cap.Output().find("Boot address =  0x0300\n"), std::string::npos);
  auto none = ParseCommandLine({});
  settings::PureBootVolume[0].Set("untouched");
  EXPECT_EQ(ApplyCommandLine(none.Options), std::nullopt);
  EXPECT_EQ(settings::PureBootVolume[0].Get(), "untouched");
  // The options applied last had no -verbose, which leaves the formatted output silent.
  EXPECT_TRUE(kfmt::Silent());
}

// Options that do their work without a window return an exit code from ApplyCommandLine instead of
// nullopt.
TEST(CommandLine, EarlyExits) {
  const auto home = std::filesystem::temp_directory_path() / "kd_cmdline_home";
  std::filesystem::create_directories(home);
  const char* oldHome = std::getenv("HOME");
  // The value is copied because the pointer from getenv may no longer hold the old text once
  // setenv has replaced it.
  std::string saved = oldHome ? oldHome : "";
  // Whatever these options look up or write under HOME lands in a temporary directory and not in
  // the user's own.
  setenv("HOME", home.c_str(), 1);
  {
    ConsoleCapture cap;
    EXPECT_EQ(ApplyCommandLine(ParseCommandLine({"-cache-extract", "missing.obj"}).Options), 1);
    EXPECT_EQ(cap.Output(), "Extract failed\n");
  }
  {
    ConsoleCapture cap;
    EXPECT_EQ(ApplyCommandLine(ParseCommandLine({"-arch"}).Options), 0);
    EXPECT_EQ(cap.Output(), "Platform: linux/amd64\n");
  }
  {
    ConsoleCapture cap;
    // With both options given, the version is printed and the program ends before the platform
    // line.
    EXPECT_EQ(ApplyCommandLine(ParseCommandLine({"-version", "-arch"}).Options), 0);
    EXPECT_FALSE(cap.Output().empty());
    EXPECT_EQ(cap.Output().find("Platform"), std::string::npos);
  }
  if (oldHome) setenv("HOME", saved.c_str(), 1);
  std::filesystem::remove_all(home);
}

// ConnectService gets the connecting and the fallback as callbacks, so no network is needed. It
// makes at most four attempts: two failures lead to success on the third, while nine failures end
// after the fourth. Without a server, or offline, it makes none and goes straight to the fallback.
TEST(CommandLine, ServiceConnection) {
  struct Case {
    std::vector<std::string> args;
    int failures;  // attempts that fail before one succeeds
    int wantAttempts;
    bool wantConnected;
  };
  for (const Case& c : std::vector<Case>{
           {.args = {}, .failures = 0, .wantAttempts = 0, .wantConnected = false},
           {.args = {"-server", "127.0.0.1", "-offline"}, .failures = 0, .wantAttempts = 0, .wantConnected = false},
           {.args = {"-server", "127.0.0.1"}, .failures = 2, .wantAttempts = 3, .wantConnected = true},
           {.args = {"-server", "127.0.0.1"}, .failures = 9, .wantAttempts = 4, .wantConnected = false},
       }) {
    // Process-wide, so the value left by the case before must be cleared for the check on it to
    // mean something.
    settings::EBOOT.store(false);
    int attempts = 0, fallbacks = 0;
    ConsoleCapture cap;
    bool ok = ConnectService(
        ParseCommandLine(c.args).Options,
        [&](const std::string& host) {
          EXPECT_EQ(host, "127.0.0.1");
          // The count goes up before the comparison: with failures at 2, attempts 1 and 2 give an
          // error and attempt 3 gives the empty Error, which is success.
          return ++attempts <= c.failures ? Error("refused") : Error();
        },
        [&] { ++fallbacks; });
    EXPECT_EQ(attempts, c.wantAttempts);
    EXPECT_EQ(ok, c.wantConnected);
    // The fallback runs exactly once when there is no connection, not once per failed attempt.
    EXPECT_EQ(fallbacks, c.wantConnected ? 0 : 1);
    EXPECT_EQ(settings::EBOOT.load(), !c.wantConnected);
    EXPECT_TRUE(settings::DONTLOG.load());
  }
}

// A plain http server is dropped from the configuration, leaving it empty, whereas an https one is
// kept. The -testing option then shows up as the channel in the version address.
TEST(CommandLine, UpdateServerOnlyOverHTTPS) {
  update::Config plain;
  plain.Server = "http://updates.invalid";
  EXPECT_TRUE(UpdateConfigFor(ParseCommandLine({}).Options, plain).Server.empty());
  update::Config tls;
  tls.Server = "https://updates.invalid";
  auto c = UpdateConfigFor(ParseCommandLine({"-testing"}).Options, tls);
  EXPECT_EQ(c.VERSION_CHECK_URL(), "https://updates.invalid/testing/linux/amd64/current/version");
  EXPECT_TRUE(UpdateConfigFor(ParseCommandLine({}).Options, update::Config{}).Server.empty());
}

}  // namespace
}  // namespace kestrodyn::frontend
