// The debug log: its line format, batched writes, file names and a folder that cannot take a file.
#include "core/debug/debug_log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "base/clock.h"
#include "support/step_clock.h"

namespace kestrodyn::debug {
namespace {

using ::kestrodyn::testing::StepClock;

namespace fs = std::filesystem;

// Checks the debug log by reading back the files it writes. Each test gets a fresh home folder,
// named by process id so that parallel runs stay apart, and a step clock that fixes the time in
// the file names. SetDebug(true) starts a file, Log collects lines, and SetDebug(false) writes out
// what is left and ends the file. The log's state is global, so the destructor turns it off before
// it puts the clock and HOME back and deletes the folder.
class DebugLogTest : public ::testing::Test {
 protected:
  DebugLogTest() {
    home = fs::path(::testing::TempDir()) / ("debuglog_" + std::to_string(::getpid()));
    fs::remove_all(home);
    fs::create_directories(home / "Kestrodyn");
    if (const char* h = std::getenv("HOME")) oldHome = h;
    ::setenv("HOME", home.c_str(), 1);
    SetClock(clock);
  }
  ~DebugLogTest() override {
    SetDebug(false);
    // The log must not keep using the fixture's clock, which is destroyed with the fixture.
    SetClock(SystemClock());
    ::setenv("HOME", oldHome.c_str(), 1);
    fs::remove_all(home);
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static size_t Lines(const std::string& path) {
    const std::string text = Read(path);
    size_t n = 0;
    for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) n++;
    return n;
  }

  fs::path home;
  std::string oldHome;
  StepClock clock{StepClock::kIn2023};
};

TEST_F(DebugLogTest, LineFormat) {
  SetDebug(true);
  // Taken while the log is on, since the path is empty once it is off.
  const std::string path = CurrentFile();
  ASSERT_FALSE(path.empty());
  Log(1234, 20, 1, "VAR", "A=5");
  Log(7, 123456, 12, "DO", "PRINT");
  SetDebug(false);
  // The numbers are padded with zeros to 8, 6 and 2 digits, and the word is right-aligned: VAR has
  // three spaces before it and DO four.
  EXPECT_EQ(Read(path), "[00001234.000020.01]   VAR A=5\r\n[00000007.123456.12]    DO PRINT\r\n");
  EXPECT_TRUE(CurrentFile().empty());
}

TEST_F(DebugLogTest, WritesInBatchesOf101AndAtTheEnd) {
  SetDebug(true);
  const std::string path = CurrentFile();
  size_t seen = 0;
  std::vector<size_t> batches;
  for (int i = 0; i < 250; i++) {
    Log(i, 10, 0, "DO", "X");
    // Counts the file's lines after each call, so a batch shows up at the very call that wrote it.
    if (const size_t n = Lines(path); n != seen) {
      batches.push_back(n - seen);
      seen = n;
    }
  }
  SetDebug(false);
  batches.push_back(Lines(path) - seen);
  // The file grows at the 101st and 202nd lines, and turning the log off writes the other 48. Up
  // to 100 lines can therefore be in memory only.
  EXPECT_EQ(batches, (std::vector<size_t>{101, 101, 48}));
}

TEST_F(DebugLogTest, FileNameFromLocalTimeAndACounterWithinOneSecond) {
  const std::string first = GetLogFilename();
  const std::string dir = (home / "Kestrodyn").string() + "/quartz7_debug_";
  ASSERT_EQ(first.rfind(dir, 0), 0u) << first;
  const std::string stamp = first.substr(dir.size());
  // YYYYMMDD_HHMMSS.log
  ASSERT_EQ(stamp.size(), 19u) << stamp;
  EXPECT_EQ(stamp[8], '_');
  EXPECT_EQ(stamp.substr(15), ".log");

  // Two runs in one second keep both files.
  SetDebug(true);
  Log(1, 1, 0, "DO", "FIRST");
  SetDebug(false);
  SetDebug(true);
  const std::string second = CurrentFile();
  Log(1, 1, 0, "DO", "SECOND");
  SetDebug(false);
  // The clock has not moved, so the second run meets the first one's name and puts _2 before the
  // extension.
  EXPECT_EQ(second, first.substr(0, first.size() - 4) + "_2.log");
  EXPECT_NE(Read(first).find("FIRST"), std::string::npos);
  EXPECT_NE(Read(second).find("SECOND"), std::string::npos);
}

TEST_F(DebugLogTest, OffOrUncreatableWritesNothingAndDoesNotFail) {
  Log(1, 1, 0, "DO", "X");  // off: dropped
  EXPECT_TRUE(fs::is_empty(home / "Kestrodyn"));

  fs::remove_all(home / "Kestrodyn");
  SetDebug(true);
  // The log counts as on even though no file could be made. Lines are then dropped, and the absent
  // folder is not created.
  EXPECT_TRUE(IsOn());
  EXPECT_TRUE(CurrentFile().empty());
  Log(1, 1, 0, "DO", "X");
  SetDebug(false);
  EXPECT_FALSE(IsOn());
  EXPECT_FALSE(fs::exists(home / "Kestrodyn"));
}

}  // namespace
}  // namespace kestrodyn::debug
