// The shell's Ctrl-D file commands: binary loads and the data files of the
// user's folder, printed by a program through the character output.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/dialect/shell/channel_sink.h"
#include "shell/shell_fixture.h"
#include "support/assert_ok.h"

namespace kestrodyn::shell::testing {
namespace {

namespace fs = std::filesystem;

class ShellFiles : public ShellFixture {
 protected:
  Error Dos(const std::string& cmd) { return shell->ProcessDynamicCommand(*real, cmd); }
  // What a program prints, Ctrl-D lines included.
  void Print(const std::string& text) { apple2helpers::PutStr(*real, text); }
  std::string Host(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path Data(const std::string& name) { return home / "Kestrodyn" / "local" / (name + ".d"); }
};

// Records the bytes a load writes.
struct Memory : ParentEnt {
  using ParentEnt::ParentEnt;
  void SetMemory(int64_t a, uint64_t v) override { writes.emplace_back(a, v); }
  std::vector<std::pair<int64_t, uint64_t>> writes;
};

TEST_F(ShellFiles, BinaryLoads) {
  std::string bytes;
  for (int i = 0; i < 20; i++) bytes += static_cast<char>(i + 1);
  WriteFile("pic.s", bytes);
  WriteFile("short.s", bytes.substr(0, 10));
  const struct {
    const char* cmd;
    int64_t first;
    size_t count;
    const char* from = "pic";
  } cases[] = {
      {.cmd = "BLOAD PIC,A8192", .first = 8192, .count = 20},
      {.cmd = "BLOADPIC", .first = 16384, .count = 20},
      {.cmd = "BLOAD PIC,A0x2000,L16", .first = 0x2000, .count = 16},
      {.cmd = "BLOAD PIC,L99", .first = 16384, .count = 20},
      {.cmd = "BLOAD PIC, A8192", .first = 16384, .count = 20},
      {.cmd = "BLOAD PIC,a8192", .first = 16384, .count = 20},
      {.cmd = "BLOAD SHORT,A65530", .first = 65530, .count = 10, .from = "short"},
  };
  for (const auto& c : cases) {
    Memory m(real.get());
    ASSERT_OK(shell->ProcessDynamicCommand(m, c.cmd)) << c.cmd;
    ASSERT_EQ(m.writes.size(), c.count) << c.cmd;
    for (size_t j = 0; j < c.count; j++) {
      EXPECT_EQ(m.writes[j].first, (c.first + static_cast<int64_t>(j)) % 65536) << c.cmd;
      EXPECT_EQ(m.writes[j].second, j + 1) << c.cmd;
    }
  }
  Memory m(real.get());
  EXPECT_OK(shell->ProcessDynamicCommand(m, "bload pic")) << "lower case is no command";
  EXPECT_EQ(shell->ProcessDynamicCommand(m, "BLOAD NOPE"), Error("FILE NOT FOUND"));
  EXPECT_TRUE(m.writes.empty());
  EXPECT_OK(shell->ProcessDynamicCommand(m, "RUN HELLO"));
  EXPECT_OK(shell->ProcessDynamicCommand(m, "PR#3"));
}

TEST_F(ShellFiles, WriteAppendReadClose) {
  Print("\x04WRITE DATA\r\n");
  EXPECT_EQ(real->GetOutChannel(), Data("data").string());
  EXPECT_TRUE(fs::exists(Data("data")));
  Print("A\r\nB\r\n");
  Print("\x04" "CLOSE\r\n");
  EXPECT_EQ(real->GetOutChannel(), "");
  EXPECT_EQ(Host(Data("data")), "A\r\nB\r\n");

  // APPEND keeps what is there.
  Print("\x04" "APPEND DATA\r\nC\r\n\x04" "CLOSE\r\n");
  EXPECT_EQ(Host(Data("data")), "A\r\nB\r\nC\r\n");

  ASSERT_OK(Dos("READ DATA"));
  EXPECT_EQ(real->GetFeedBuffer(), "B\r\nC");
  ASSERT_OK(Dos("READ DATA,R0"));
  EXPECT_EQ(real->GetFeedBuffer(), "A\r\nB\r\nC");
  ASSERT_OK(Dos("OPEN DATA"));
  EXPECT_EQ(real->GetFeedBuffer(), "");

  // A second WRITE of the file while it is open starts it anew.
  Print("\x04" "WRITE DATA\r\nOLD\r\n\x04" "WRITE DATA\r\nNEW\r\n\x04" "CLOSE\r\n");
  EXPECT_EQ(Host(Data("data")), "NEW\r\n");

  // WRITE starts the file anew; what is pending is read back too.
  ASSERT_OK(Dos("WRITE DATA"));
  EXPECT_EQ(Host(Data("data")), "");
  Print("X\r\nY\r\n");
  ASSERT_OK(Dos("READ DATA,R0"));
  EXPECT_EQ(real->GetFeedBuffer(), "X\r\nY");
  ASSERT_OK(Dos("CLOSE"));
  EXPECT_EQ(Host(Data("data")), "X\r\nY\r\n");
  EXPECT_EQ(Dos("READ NONE"), Error("FILE NOT FOUND"));
}

// At the prompt the line editor draws the prompt and the typed line again for every key: that is no output of a
// program, and the open file must not collect it.
TEST_F(ShellFiles, TheOpenFileTakesOnlyWhatLinesPrint) {
  const auto type = [&](const std::string& line) {
    for (const char c : line + "\r") {
      mm->KeyBufferAdd(0, static_cast<uint64_t>(c));
      real->Interactive();
    }
    for (int turns = 0; real->IsRunningDirect() && turns < 1000; turns++) {
      clock.now = std::max(clock.now.load(), static_cast<int64_t>(real->GetWaitUntil().time_since_epoch().count()));
      real->RunStatementDirect();
    }
  };
  real->Interactive();
  type(R"(display char(4); "WRITE DATA")");
  type(R"(display "hi")");
  real->Interactive();
  type(R"(display char(4); "CLOSE")");
  EXPECT_EQ(Host(Data("data")), "hi\r\n");
  real->Interactive();
  EXPECT_EQ(Screen().back(), "$");
}

TEST_F(ShellFiles, NamesStayInsideTheUserFolder) {
  const fs::path outside = home / "outside";
  fs::create_directories(outside);
  for (const char* cmd : {"WRITE ../../../x", "APPEND ../x", "WRITE a/b", "READ ../x", "WRITE /etc/x", "WRITE"}) {
    EXPECT_EQ(Dos(cmd), Error("SYNTAX ERROR")) << cmd;
    EXPECT_EQ(real->GetOutChannel(), "") << cmd;
  }
  // A work folder that climbs is kept inside.
  real->SetWorkDir("../../..");
  ASSERT_OK(Dos("WRITE x"));
  EXPECT_EQ(real->GetOutChannel(), (home / "Kestrodyn" / "x.d").string());
  ASSERT_OK(Dos("CLOSE"));
  // So is a link that leads out.
  fs::create_directories(home / "Kestrodyn" / "local");
  fs::create_directory_symlink(outside, home / "Kestrodyn" / "local" / "away");
  real->SetWorkDir("/local/away");
  EXPECT_EQ(Dos("WRITE x"), Error("SYNTAX ERROR"));
  EXPECT_EQ(Dos("READ x"), Error("SYNTAX ERROR"));
  EXPECT_TRUE(fs::is_empty(outside));
}

TEST_F(ShellFiles, FailuresAreReported) {
  fs::create_directories(Data("dir"));
  EXPECT_EQ(Dos("WRITE DIR"), Error("I/O ERROR"));
  EXPECT_EQ(real->GetOutChannel(), "") << "no channel for a file that cannot be made";

  WriteFile("local/big.d", std::string(kMaxFeedBytes + 1, 'a'));
  EXPECT_EQ(Dos("READ BIG"), Error("I/O ERROR"));
  EXPECT_EQ(real->GetFeedBuffer(), "");
  std::string lines;
  while (lines.size() + 1024 <= kMaxFeedBytes) lines += std::string(1023, 'a') + "\n";
  WriteFile("local/fits.d", lines);
  EXPECT_OK(Dos("READ FITS,R0"));
  EXPECT_EQ(real->GetFeedBuffer().size(), lines.size() + lines.size() / 1024 - 2);

  // Through the character output the error is shown the shell's way.
  real->SetState(EntityState::RUNNING_INTERACTIVE);
  Print("\x04" "READ NONE\r\n");
  EXPECT_EQ(Screen().back(), "error: FILE NOT FOUND");
}

}  // namespace
}  // namespace kestrodyn::shell::testing
