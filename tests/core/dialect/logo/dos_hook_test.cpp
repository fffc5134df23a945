// Logo's Ctrl-D commands printed through the character output: binary files name.s, data files name.d, RUN and
// CHAIN through the dialect's load, with the files in a temporary user folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "logo_fixture.h"
#include "core/dialect/fake_load.h"
#include "core/interfaces/command_list.h"

namespace kestrodyn::logo::testing {
namespace {

namespace fs = std::filesystem;

// Each test prints commands through Dos and then looks where the effect should show: the reported
// errors, the files under root, the bytes of memory or the entity's channels and state.
class LogoDosTest : public LogoTest {
 protected:
  LogoDosTest() {
    ent->SetWorkDir("/local/");
    // The folder has to exist before Put is used, since an ofstream creates the file but not its
    // folder. The member root is already set when this body runs.
    fs::create_directories(root);
  }

  // One command printed as a program prints it: Ctrl-D, the text, CR LF. The errors it reported.
  std::vector<std::string> Dos(const std::string& cmd) {
    // Cleared first, so that the returned list holds the errors of this command alone.
    dialect->reported.clear();
    apple2helpers::PutStr(*ent, "\x04" + cmd + "\r\n");
    return dialect->reported;
  }
  // A file that can't be opened gives an empty string, just as an empty file does. Binary mode
  // keeps CR LF as two characters.
  std::string File(const std::string& name) {
    std::ifstream in(root / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // The stream is a temporary that closes at the end of the statement, so the bytes are on disk
  // before the next command reads them.
  void Put(const std::string& name, const std::string& bytes) { std::ofstream(root / name, std::ios::binary) << bytes; }
  uint64_t Byte(int64_t offset) { return mm->ReadInterpreterMemorySilent(0, static_cast<int>(offset)) & 0xFF; }
  std::string Bytes(int64_t at, int n) {
    std::string out;
    for (int i = 0; i < n; i++) out += static_cast<char>(Byte(at + i));
    return out;
  }

  fs::path root = tempHome.Path() / "Kestrodyn";  // what "/local/" names
};

TEST_F(LogoDosTest, BSaveThenBLoadMovesTheBytes) {
  for (int i = 0; i < 4; i++) ent->SetMemory(768 + i, static_cast<uint64_t>('a' + i));
  EXPECT_TRUE(Dos("BSAVE PIC,A768,L4").empty());
  // The name PIC is lowered and gets .s, and the four cells from 768 to 771 become the file's four
  // bytes.
  EXPECT_EQ(File("pic.s"), "abcd");
  EXPECT_TRUE(Dos("BLOAD PIC,A$2000").empty());
  EXPECT_EQ(Bytes(0x2000, 4), "abcd");
  // Nothing of the command reached the screen.
  for (const std::string& row : Screen()) EXPECT_EQ(row.find("PIC"), std::string::npos) << row;
}

// The length of want sets how many bytes are compared: four by default, two for the row that loads
// with l2.
struct LogoBLoadCase {
  const char* cmd;
  int64_t at = 0;  // where the bytes land
  const char* want = "WXYZ";
};

TEST_F(LogoDosTest, BLoadOptions) {
  // Rows without a usable address land at 0x4000. Where A is given twice the last one counts, and
  // an L beyond the file's end loads just the four bytes there are. A$FFFC is the highest start
  // that fits, as its last byte goes to $FFFF.
  const LogoBLoadCase cases[] = {
      {.cmd = "BLOAD PIC,A8192", .at = 8192},
      {.cmd = "BLOAD PIC, A8192", .at = 0x4000},  // the blank makes the option unreadable
      {.cmd = "BLOAD PIC.S", .at = 0x4000},
      {.cmd = "BLOAD pic,a0x2000,l2", .at = 8192, .want = "WX"},
      {.cmd = "BLOAD PIC,A010", .at = 10},  // a leading 0 is no octal mark
      {.cmd = "BLOAD PIC,L100000,A$300", .at = 0x300},
      {.cmd = "BLOAD PIC,A1,A$310", .at = 0x310},
      {.cmd = "BLOAD PIC,B2,A$320", .at = 0x320},  // letters BLOAD does not know are ignored
      {.cmd = "BLOAD PIC,A$FFFC", .at = 0xFFFC},
  };
  Put("pic.s", "WXYZ");
  for (const auto& c : cases) {
    // Rows share addresses: the first and the fourth both load at 8192. Without the zeros, bytes
    // left by an earlier row could pass for this row's load.
    for (int64_t i = 0; i < 4; i++) mm->WriteInterpreterMemory(0, static_cast<int>(c.at + i), 0);
    EXPECT_TRUE(Dos(c.cmd).empty()) << c.cmd;
    EXPECT_EQ(Bytes(c.at, static_cast<int>(std::string(c.want).size())), c.want) << c.cmd;
  }
}

struct LogoDosErrorCase {
  const char* cmd;
  const char* err = nullptr;  // none: nothing happens and nothing is reported
};

TEST_F(LogoDosTest, BadCommandsReportAndChangeNothing) {
  // Four bytes from $FFFE would end at $10001, past $FFFF, hence the range error. BSAVE needs both
  // A and L, while BLOAD can do without them. Lower-case "open" and a blank before BLOAD make the
  // text no command, so it is passed over without an error.
  const LogoDosErrorCase cases[] = {
      {.cmd = "BLOAD PIC,A$FFFE", .err = "RANGE ERROR"},
      {.cmd = "BLOAD PIC,A-1", .err = "RANGE ERROR"},
      {.cmd = "BLOAD PIC,A$300,L-2", .err = "RANGE ERROR"},
      {.cmd = "BLOAD PIC,A2000X", .err = "SYNTAX ERROR"},
      {.cmd = "BLOAD PIC,A", .err = "SYNTAX ERROR"},
      {.cmd = "BLOAD PIC,,A$300", .err = "SYNTAX ERROR"},
      {.cmd = "BLOAD PIC,A$300,", .err = "SYNTAX ERROR"},
      {.cmd = "BLOAD PIC,A0x", .err = "SYNTAX ERROR"},
      {.cmd = "BLOAD NOPE", .err = "FILE NOT FOUND"},
      {.cmd = "BLOAD ../PIC", .err = "Invalid path"},
      {.cmd = "BSAVE PIC2,A768", .err = "SYNTAX ERROR"},
      {.cmd = "BSAVE PIC2,A$FFFF,L2", .err = "RANGE ERROR"},
      {.cmd = "BSAVE PIC2,A$10000,L1", .err = "RANGE ERROR"},
      {.cmd = "BSAVE PIC2,A768,L-1", .err = "RANGE ERROR"},
      {.cmd = "BSAVE PIC2,A-768,L1", .err = "RANGE ERROR"},
      {.cmd = "BSAVE ,A768,L1", .err = "SYNTAX ERROR"},
      {.cmd = "BSAVE ../PIC2,A768,L1", .err = "Invalid path"},
      {.cmd = "OPEN ../LOG", .err = "Invalid path"},
      {.cmd = "APPEND LOG", .err = "FILE NOT OPEN"},
      {.cmd = "WRITE LOG", .err = "FILE NOT OPEN"},
      {.cmd = "READ LOG", .err = "FILE NOT OPEN"},
      {.cmd = "open pic"},
      {.cmd = " BLOAD PIC"},
      {.cmd = "BRUN PIC"},
      {.cmd = "VERIFY NOPE"},
      {.cmd = "PR#3"},
      {.cmd = "CATALOG"},
  };
  // The file is there so that the BLOAD rows fail on their options, and so that an ignored " BLOAD
  // PIC" would leave bytes at 0x4000 if it ran.
  Put("pic.s", "WXYZ");
  const int64_t columns = dialect->GetColumns(*ent);
  for (const auto& c : cases) {
    const std::vector<std::string> reported = Dos(c.cmd);
    if (c.err) {
      // Comparing the whole list also proves that the error was reported just once.
      EXPECT_EQ(reported, std::vector<std::string>{c.err}) << c.cmd;
    } else {
      // The message after << is built only when the check fails, so front() is not called on an
      // empty list.
      EXPECT_TRUE(reported.empty()) << c.cmd << ": " << reported.front();
    }
    // Checked after each row, so that a failure names the command that caused it. The addresses
    // below are the default one and the one the A$300 rows ask for.
    EXPECT_FALSE(fs::exists(root / "pic2.s")) << c.cmd;
    EXPECT_EQ(Byte(0x4000), 0u) << c.cmd;
    EXPECT_EQ(Byte(0x300), 0u) << c.cmd;
  }
  EXPECT_EQ(dialect->GetColumns(*ent), columns);  // PR#3 switched nothing
  // One level above root is where "../PIC2" would have landed.
  EXPECT_FALSE(fs::exists(tempHome.Path() / "pic2.s"));
}

TEST_F(LogoDosTest, DataFilesAreWrittenAppendedAndClosed) {
  EXPECT_TRUE(Dos("OPEN LOG").empty());
  EXPECT_TRUE(Dos("WRITE LOG").empty());
  // Text without Ctrl-D goes to the file that WRITE chose. The commands themselves leave nothing
  // in it, as the exact comparison after CLOSE shows.
  apple2helpers::PutStr(*ent, "A\r\nB\r\n");
  EXPECT_TRUE(Dos("CLOSE LOG").empty());
  EXPECT_EQ(File("log.d"), "A\r\nB\r\n");
  EXPECT_TRUE(ent->GetOutChannel().empty());

  // Opening an existing file keeps its content, and APPEND then writes behind it: six bytes
  // before, nine after.
  EXPECT_TRUE(Dos("OPEN LOG").empty());
  EXPECT_TRUE(Dos("APPEND LOG").empty());
  apple2helpers::PutStr(*ent, "C\r\n");
  EXPECT_TRUE(Dos("CLOSE").empty());
  EXPECT_EQ(File("log.d"), "A\r\nB\r\nC\r\n");

  // A name that ends in .d gets a second one.
  EXPECT_TRUE(Dos("OPEN NOTES.D").empty());
  EXPECT_TRUE(Dos("WRITE NOTES.D").empty());
  apple2helpers::PutStr(*ent, "N\r\n");
  EXPECT_TRUE(Dos("CLOSE").empty());
  EXPECT_EQ(File("notes.d.d"), "N\r\n");
}

TEST_F(LogoDosTest, OpenTwiceAndReadingAnEmptyFile) {
  EXPECT_TRUE(Dos("OPEN SCORES").empty());
  EXPECT_TRUE(Dos("WRITE SCORES").empty());
  // Shows that WRITE did set the channel, so that finding it empty after the failed OPEN means
  // something.
  EXPECT_FALSE(ent->GetOutChannel().empty());
  // The second OPEN fails and still sends output back to the screen.
  EXPECT_EQ(Dos("OPEN SCORES"), std::vector<std::string>{"FILE ALREADY OPEN"});
  EXPECT_TRUE(ent->GetOutChannel().empty());
  // "CLOSE " names the file ".d": it closes nothing but clears the channels.
  EXPECT_TRUE(Dos("WRITE SCORES").empty());
  EXPECT_TRUE(Dos("CLOSE ").empty());
  EXPECT_TRUE(ent->GetOutChannel().empty());
  // The error is the proof that "CLOSE " left the file open; the plain CLOSE that follows closes
  // it.
  EXPECT_EQ(Dos("OPEN SCORES"), std::vector<std::string>{"FILE ALREADY OPEN"});
  EXPECT_TRUE(Dos("CLOSE").empty());

  EXPECT_TRUE(Dos("OPEN EMPTY").empty());
  EXPECT_EQ(Dos("READ EMPTY"), std::vector<std::string>{"FILE NOT FOUND"});
  EXPECT_TRUE(ent->GetInChannel().empty());
  // The failed read forgot the file.
  EXPECT_EQ(Dos("WRITE EMPTY"), std::vector<std::string>{"FILE NOT OPEN"});
}

TEST_F(LogoDosTest, RunAndChainLoadThroughTheDialectsLoad) {
  auto load = std::make_shared<dialect::testing::FakeLoad>("File Not Found");
  // Replaces the dialect's own load in the command table. The test keeps its pointer to read the
  // path that was asked for.
  dialect->GetCommands().Content["load"] = load;
  // The lines are given out of order on purpose: the program must start at 10, the lowest number,
  // not at the first line loaded.
  load->lines = {"20 print 2", "10 print 1"};

  EXPECT_TRUE(Dos("CHAIN GAME").empty());
  EXPECT_EQ(load->path, "/local/game");
  EXPECT_EQ(ent->GetState(), EntityState::RUNNING);
  EXPECT_EQ(ent->GetPC()->Line, 10);

  // CHAIN left the program running, so it is stopped here to make the running state below the work
  // of RUN. RUNGAME, without a blank, still means RUN with the name GAME.
  ent->SetState(EntityState::STOPPED);
  EXPECT_TRUE(Dos("RUNGAME").empty());
  EXPECT_EQ(load->path, "/local/game");
  EXPECT_TRUE(ent->IsRunning());
  EXPECT_EQ(ent->GetPC()->Line, 10);

  // A load that fails changes nothing.
  ent->SetState(EntityState::STOPPED);
  EXPECT_EQ(Dos("RUN MISSING"), std::vector<std::string>{"File Not Found"});
  EXPECT_EQ(ent->GetState(), EntityState::STOPPED);
  EXPECT_EQ(Dos("CHAIN ../GAME"), std::vector<std::string>{"Invalid path"});
}

TEST_F(LogoDosTest, ChainToAFileWithoutLinesStopsQuietly) {
  auto load = std::make_shared<dialect::testing::FakeLoad>("File Not Found");
  dialect->GetCommands().Content["load"] = load;
  // Set to running first, so that the stop can be seen. The fake load is given no lines, so it
  // succeeds without an error and leaves nothing to run.
  ent->SetState(EntityState::RUNNING);
  EXPECT_TRUE(Dos("CHAIN NOTHING").empty());
  EXPECT_FALSE(ent->IsRunning());
}

}  // namespace
}  // namespace kestrodyn::logo::testing
