// A run with debugging on writes the interpreter's log lines to one file, closed when the program ends.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "core/debug/debug_log.h"
#include "interpreter/fixture.h"

namespace kestrodyn::interpreter::testing {
namespace {

namespace fs = std::filesystem;

TEST_F(InterpreterFixture, DebugRunWritesItsLogAndClosesIt) {
  const fs::path home = fs::path(::testing::TempDir()) / ("debugrun_" + std::to_string(::getpid()));
  fs::create_directories(home / "Kestrodyn");
  const char* old = std::getenv("HOME");
  // Copied at once, since the pointer from getenv may no longer be valid after setenv.
  const std::string oldHome = old ? old : "";
  ::setenv("HOME", home.c_str(), 1);

  auto i = Make();
  for (const char* line : {"10 A", "20 END"}) i->Parse(line);
  i->SetDebug(true);
  i->Run(false);
  // Taken during the run, because the name is gone once the program ends and the log closes.
  const std::string file = debug::CurrentFile();
  ASSERT_FALSE(file.empty());
  clock.now += 1'234'000'000;
  i->Log("VAR", "A=5");
  for (int n = 0; n < 10 && i->IsRunning(); n++) Turn(*i);
  EXPECT_FALSE(debug::IsOn());
  EXPECT_TRUE(debug::CurrentFile().empty());
  // Binary mode keeps the carriage return in the expected text.
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  EXPECT_EQ(s.str(), "[00001234.000010.00]   VAR A=5\r\n");

  ::setenv("HOME", oldHome.c_str(), 1);
  fs::remove_all(home);
}

}  // namespace
}  // namespace kestrodyn::interpreter::testing
