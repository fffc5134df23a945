// Logo's data files: buffers opened under the work folder, their read and write positions, the reader and writer
// names, the transcript, and the errors of each.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/hardware/apple2helpers/dos_files.h"
#include "device_fixture.h"
#include "files/file_layer.h"

namespace kestrodyn::logo::testing {
namespace {

namespace fs = std::filesystem;

// Types Logo lines at a slot whose work folder lies in a temporary home, then checks the outcome
// from three sides: the errors reported, the value of an expression and the bytes on disk. Tests
// usually lay down a file with Put, drive it through Lines, and look at it with Value or File.
// Open buffers, positions and the chosen reader and writer live in the slot, so they carry over
// from one call to the next within a test, and the order of the calls matters.
class DataFileTest : public DeviceTest {
 protected:
  DataFileTest() {
    ent->SetWorkDir("/local/");
    fs::create_directories(root);
  }
  // A missing file reads as an empty string, just like an empty one; where the difference matters,
  // a test has to ask fs::exists as well.
  std::string File(const std::string& name) {
    std::ifstream in(root / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // The temporary stream closes at the end of the statement, so the bytes are on disk before the
  // next line is typed. The folder must exist already, or the write fails without a word.
  void Put(const std::string& name, const std::string& bytes) { std::ofstream(root / name, std::ios::binary) << bytes; }
  // Each line typed in turn; the errors they reported, in order.
  std::vector<std::string> Lines(std::initializer_list<std::string> lines) {
    dialect->reported.clear();
    for (const std::string& l : lines) Type(l);
    return dialect->reported;
  }
  // A failure comes back as text with a prefix, so one string comparison covers both outcomes.
  std::string Value(const std::string& expr) {
    auto [v, err] = Eval(expr);
    return err ? "error: " + err.Text() : Shown(*v);
  }

  fs::path root = tempHome.Path() / "Kestrodyn";  // what "/local/" names
};

using Errors = std::vector<std::string>;

TEST_F(DataFileTest, AMissingFileOpensEmptyAndIsWrittenOnClose) {
  // The failed SETREAD also drops the buffer that OPEN had made, which is why ALLOPEN is empty and
  // the next OPEN of the same name succeeds.
  EXPECT_EQ(Lines({"open \"new", "setread \"new"}), Errors{"FILE NOT FOUND"});
  EXPECT_EQ(Value("allopen"), "[]");
  EXPECT_EQ(Lines({"open \"new", "open \"new", "setwrite \"new"}), Errors{"FILE ALREADY OPEN"});
  EXPECT_EQ(Value("writer"), "new");
  EXPECT_EQ(Value("writepos"), "0");
  // Closing a file twice, or one that was never opened, is no error.
  EXPECT_EQ(Lines({"close \"new", "close \"new", "close \"never"}), Errors{});
  EXPECT_TRUE(fs::exists(root / "new"));
  EXPECT_EQ(File("new"), "");
}

struct PositionCase {
  std::string line;
  std::string err{};
  std::string readpos{};
};

// The cases share one buffer and run in order: a refused move must leave the position of the case
// before. For the five bytes of HELLO, 5 is still allowed, as the end of the content, and 6 is
// not.
TEST_F(DataFileTest, ReadPositionsStayWithinTheContent) {
  Put("data", "HELLO");
  ASSERT_EQ(Lines({"open \"data", "setread \"data"}), Errors{});
  const PositionCase cases[] = {
      {.line = "setreadpos 2", .readpos = "2"},
      {.line = "setreadpos 5", .readpos = "5"},
      {.line = "setreadpos 6", .err = "FILE POINTER OUT OF RANGE", .readpos = "5"},
      {.line = "setreadpos -1", .err = "FILE POINTER OUT OF RANGE", .readpos = "5"},
      {.line = "setreadpos 1e30", .err = "FILE POINTER OUT OF RANGE", .readpos = "5"},
      {.line = "setreadpos", .err = "I NEED A VALUE", .readpos = "5"},
      {.line = "setreadpos :zz", .err = "NO SUCH VARIABLE :ZZ", .readpos = "5"},
      {.line = "setreadpos [0]", .readpos = "0"},
      {.line = "setwritepos 1", .err = "FILE NOT OPEN", .readpos = "0"},
  };
  for (const PositionCase& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(Lines({c.line}), c.err.empty() ? Errors{} : Errors{c.err});
    EXPECT_EQ(Value("readpos"), c.readpos);
  }
  // The start value -1 would mean that the callback never ran, and -2 that it got no record, so 5
  // proves that the buffer was found with its length unchanged.
  int64_t left = -1;
  files::Layer()->WithBuffer("/local//data", [&](filerecord::FileRecord* r) { left = r ? r->ContentSize : -2; });
  EXPECT_EQ(left, 5);
}

// One buffer in read mode and then write mode, or the other way: the position of the mode left behind is -1, and
// both names keep naming the file after it is closed.
TEST_F(DataFileTest, ModesAndNamesOfOneBuffer) {
  Put("both", "0123456789");
  ASSERT_EQ(Lines({"open \"both", "setread \"both", "setwrite \"both"}), Errors{});
  EXPECT_EQ(Value("readpos"), "-1");
  EXPECT_EQ(Value("writepos"), "0");
  ASSERT_EQ(Lines({"setwritepos 4"}), Errors{});
  EXPECT_EQ(Value("writepos"), "4");
  ASSERT_EQ(Lines({"setread \"both"}), Errors{});
  EXPECT_EQ(Value("writepos"), "-1");
  EXPECT_EQ(Value("readpos"), "0");
  // Changing modes and moving the write position has not shortened the content.
  EXPECT_EQ(Value("filelen \"both"), "10");
  ASSERT_EQ(Lines({"close \"both"}), Errors{});
  EXPECT_EQ(Value("reader"), "both");
  EXPECT_EQ(Value("writer"), "both");
  EXPECT_EQ(Value("readpos"), "error: FILE NOT OPEN");
  EXPECT_EQ(Value("writepos"), "error: FILE NOT OPEN");
  EXPECT_EQ(Value("filelen \"both"), "error: FILE NOT OPEN");
}

TEST_F(DataFileTest, NamesBeforeAnyChoiceAndNamesWithFolders) {
  EXPECT_EQ(Value("reader"), "");
  EXPECT_EQ(Value("writer"), "");
  EXPECT_EQ(Value("readpos"), "error: FILE NOT OPEN");
  fs::create_directories(root / "sub");
  Put("sub/x", "abc");
  ASSERT_EQ(Lines({"open \"sub/x", "setread \"sub/x", "setreadpos 3"}), Errors{});
  // The names are reported without their folder, though the file was opened through it.
  EXPECT_EQ(Value("reader"), "x");
  EXPECT_EQ(Value("readpos"), "3");
  EXPECT_EQ(Value("allopen"), "[x]");
}

TEST_F(DataFileTest, PathsOutsideTheWorkFolderTouchNothing) {
  // This file sits one level above the work folder, exactly where "../x" would lead, so its
  // content shows whether a refused path was followed after all.
  std::ofstream(tempHome.Path() / "x") << "keep";
  for (const char* line : {"open \"../x", "open \"../../x", "dribble \"../x", "open \"/x"}) {
    SCOPED_TRACE(line);
    EXPECT_EQ(Lines({line}), Errors{"Invalid path"});
  }
  // Only SETWRITE complains, as no buffer was opened; the refused DRIBBLE left no transcript for
  // the other commands to write or close.
  EXPECT_EQ(Lines({"setwrite \"../x", "print \"hi", "nodribble", "closeall"}), Errors{"FILE NOT OPEN"});
  EXPECT_EQ(Value("allopen"), "[]");
  std::ifstream in(tempHome.Path() / "x");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep");
}

TEST_F(DataFileTest, ATranscriptKeepsWhatTheScreenShows) {
  Put("t", "old content");
  ASSERT_EQ(Lines({"dribble \"t print \"hi nodribble"}), Errors{});
  EXPECT_EQ(File("t"), "hi\r\n");
  ASSERT_EQ(Lines({"print \"after"}), Errors{});
  EXPECT_EQ(File("t"), "hi\r\n");
  // CLOSEALL ends it too, and DRIBBLE refuses a file that is open.
  ASSERT_EQ(Lines({"dribble \"u", "print \"x", "open \"v", "dribble \"v"}), Errors{"FILE ALREADY OPEN"});
  ASSERT_EQ(Lines({"closeall"}), Errors{});
  // Only the start is compared, because the transcript was still running while the later lines, a
  // failing one among them, were typed.
  EXPECT_EQ(File("u").substr(0, 3), "x\r\n");
  EXPECT_EQ(Value("allopen"), "[]");
}

// The transcript stops at its bound; the close that ends it says what was lost.
TEST_F(DataFileTest, ATranscriptPastItsBoundEndsInDiskFull) {
  ASSERT_EQ(Lines({"dribble \"big"}), Errors{});
  // Twenty blocks of 1 MiB offer 20 MiB to the transcript. The test works only while
  // kMaxDOSFileBytes is below that; a larger bound needs more rounds.
  const std::string block(1 << 20, 'x');
  auto sink = apple2helpers::GetDOSFiles();
  ASSERT_TRUE(sink && sink->DribbleActive());
  for (int i = 0; i < 20; i++)
    sink->DOSDRIBBLEDATA({reinterpret_cast<const uint8_t*>(block.data()), block.size()});
  EXPECT_EQ(Lines({"print \"more", "nodribble"}), Errors{"DISK FULL"});
  // What fitted is kept: the file is filled exactly to the bound, not thrown away.
  EXPECT_EQ(fs::file_size(root / "big"), static_cast<uintmax_t>(files::FileLayer::kMaxDOSFileBytes));
  EXPECT_FALSE(sink->DribbleActive());
}

TEST_F(DataFileTest, CloseallReportsAFailingWriteBack) {
  // A folder stands where the buffer's file should go, so OPEN and SETWRITE succeed and the
  // trouble shows only when CLOSEALL writes back.
  fs::create_directories(root / "dir");
  ASSERT_EQ(Lines({"open \"ok", "setwrite \"ok", "open \"dir", "setwrite \"dir"}), Errors{});
  EXPECT_EQ(Lines({"closeall"}), Errors{"Access is denied"});
  // One failing buffer does not keep the other from being written, and neither stays open.
  EXPECT_TRUE(fs::exists(root / "ok"));
  EXPECT_EQ(Value("allopen"), "[]");
}

}  // namespace
}  // namespace kestrodyn::logo::testing
