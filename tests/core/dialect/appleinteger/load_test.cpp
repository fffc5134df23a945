// LOAD at the Integer BASIC prompt: the extensions tried and their order, the switch to the file's language and the
// image its writer leaves, what a failed load keeps, unnumbered lines, and page 3.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "appleinteger_fixture.h"
#include "base/console.h"
#include "core/dialect/appleinteger/program_image.h"
#include "core/dialect/appleinteger/standard_command_load.h"
#include "core/dialect/applesoft/dialect_applesoft.h"
#include "core/dialect/applesoft/program_image.h"
#include "core/dialect/shell/dialect_shell.h"
#include "core/hardware/apple2helpers/clipboard.h"
#include "core/interfaces/command_list.h"
#include "core/interfaces/commander.h"
#include "core/interpreter/dialect_registry.h"
#include "disk/image_builder.h"
#include "integer_program.h"
#include "support/assert_ok.h"

namespace kestrodyn::appleinteger::testing {
namespace {

namespace fs = std::filesystem;

class LoadTest : public AppleIntegerTest {
 protected:
  LoadTest() {
    fs::create_directories(User());
    ent().SetWorkDir("/local/");
    // LOAD makes the file's language through this registry, so the languages that the tests switch
    // to must be registered before any load.
    interpreter::RegisterDialect("fp", [] { return applesoft::NewDialectApplesoft(); });
    interpreter::RegisterDialect("shell", [] { return shell::NewDialectShell(); });
  }
  // The registry is shared beyond this fixture, so the entries are taken out again for the tests
  // that follow.
  ~LoadTest() override {
    interpreter::RegisterDialect("fp", nullptr);
    interpreter::RegisterDialect("shell", nullptr);
  }
  fs::path User() { return tempHome.Path() / "Kestrodyn"; }
  void Write(const std::string& name, const std::string& bytes) {
    // Binary mode keeps CR, LF and zero bytes as given. The stream is a temporary, closed at the
    // end of the statement, so the file is complete before LOAD opens it.
    std::ofstream(User() / name, std::ios::binary) << bytes;
  }
  Error Load(const std::string& name) {
    types::TokenList tl;
    tl.Open = true;
    tl.Push(types::NewToken(types::TokenType::STRING, name));
    // The command comes from the slot's present language, so after a switch this would be the new
    // language's LOAD.
    auto command = ent().GetDialect()->GetCommands().Get("load");
    EXPECT_TRUE(command);
    // An ASSERT can't be used in a function that returns a value, so a missing command is turned
    // into an error here.
    if (!command) return Error("no LOAD");
    return command->Execute(nullptr, ent(), tl, nullptr, {}).second;
  }
  std::vector<int64_t> Lines() {
    types::Algorithm code = ent().GetCode();
    std::vector<int64_t> out;
    // A negative number ends the walk.
    for (int64_t n = code.GetLowIndex(); n >= 0; n = code.NextAfter(n)) out.push_back(n);
    return out;
  }
  std::string Title() { return ent().GetDialect()->GetTitle(); }
};

// Each row gives the files present, the name loaded and the expected language and line numbers.
// Rows with two files fix the search order: hello.z wins over hello.i, and hello.i over hello.apl.
// PROG.I fails although prog.i exists, since extensions are added to the full name given. The
// shell script's lines have no numbers and get 1 and 2, its blank line being skipped.
TEST_F(LoadTest, TheFirstExtensionFoundChoosesTheLanguage) {
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    std::string load = "HELLO";
    std::string title;
    std::vector<int64_t> lines;
    std::string error = "";
    std::string feed = "";
    std::string workDir = "";
  } cases[] = {
      {.name = "hello.i", .files = {{"hello.i", "10 PRINT 1\r\n20 END"}}, .title = "INTEGER", .lines = {10, 20}},
      {.name = "any case", .files = {{"hello.i", "10 PRINT 1"}}, .load = "HeLLo",
       .title = "INTEGER", .lines = {10}},
      {.name = "only hello.a switches to Applesoft", .files = {{"hello.a", "20 PRINT 2\n"}}, .title = "Applesoft",
       .lines = {20}},
      {.name = "the shell script before Integer BASIC", .files = {{"hello.z", "cat\n\nhelp"}, {"hello.i", "10 END"}},
       .title = "Shell", .lines = {1, 2}},
      {.name = "the one-letter names before the long ones",
       .files = {{"hello.apl", "30 PRINT 3"}, {"hello.i", "10 END"}}, .title = "INTEGER", .lines = {10}},
      {.name = "what SAVE writes is found", .files = {{"hello.int", "40 PRINT \"KEPT\""}}, .title = "INTEGER",
       .lines = {40}},
      {.name = "lines ended by CR alone", .files = {{"hello.i", "10 PRINT 1\r20 END\r"}}, .title = "INTEGER",
       .lines = {10, 20}},
      {.name = "lines ended by LF alone", .files = {{"hello.i", "10 PRINT 1\n\n20 END"}}, .title = "INTEGER",
       .lines = {10, 20}},
      {.name = "unnumbered lines are skipped", .files = {{"hello.i", "10 PRINT 1\nNEW\r\n\r\n20 END\rPRINT 9"}},
       .title = "INTEGER", .lines = {10, 20}},
      {.name = "an extension given is part of the name", .files = {{"prog.i", "10 END"}}, .load = "PROG.I",
       .title = "INTEGER", .lines = {5}, .error = "FILE NOT FOUND"},
      {.name = "a folder named", .files = {{"games/pong.i", "10 END"}}, .load = "/LOCAL/GAMES/PONG",
       .title = "INTEGER", .lines = {10}, .workDir = "local/games/"},
      {.name = "the feed buffer", .files = {}, .load = "!", .title = "INTEGER", .lines = {30, 40},
       .feed = "30 PRINT 3\n40 END"},
      {.name = "nothing there", .files = {}, .title = "INTEGER", .lines = {5}, .error = "FILE NOT FOUND"},
      {.name = "an empty name", .files = {}, .load = "", .title = "INTEGER", .lines = {5},
       .error = "LOAD needs a \"filename\""},
      {.name = "a name outside the volume", .files = {}, .load = "../../X", .title = "INTEGER", .lines = {5},
       .error = "Invalid path"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A file left by an earlier row could be found first and decide the language.
    fs::remove_all(User());
    fs::create_directories(User());
    for (const auto& [file, text] : c.files) {
      fs::create_directories((User() / file).parent_path());
      Write(file, text);
    }
    // Set for every row, so an empty feed also clears the one before.
    ent().SetFeedBuffer(c.feed);
    // An earlier row may have switched the slot to Applesoft or the shell.
    ent().SetDialect(dialect, false, true);
    ent().SetWorkDir("/local/");
    ent().SetCode(IntegerProgram(*dialect, {{5, "PRINT 5"}}));
    const Error err = Load(c.load);
    EXPECT_EQ(err.Text(), c.error);
    EXPECT_EQ(Title(), c.title);
    EXPECT_EQ(Lines(), c.lines);
    // Only the row that names a folder checks this: loading /LOCAL/GAMES/PONG moves the work
    // directory to the file's folder.
    if (!c.workDir.empty()) {
      EXPECT_EQ(ent().GetWorkDir(), c.workDir);
    }
  }
}

TEST_F(LoadTest, TheLoadedLanguageWritesItsOwnImage) {
  Write("int.i", "10 PRINT 1\n20 END");
  ASSERT_OK(Load("INT"));
  // The image in memory must equal one made afresh from the program, so the words and the pointers
  // to them have to agree.
  EXPECT_EQ(ReadProgramImage(ent()), ent().GetDialect()->GetMemoryRepresentation(ent().GetCode()));
  // Success rewrites "/local/" as "local/". The failure test relies on this difference to see that
  // the directory was not touched.
  EXPECT_EQ(ent().GetWorkDir(), "local/");

  Write("fp.a", "10 PRINT 1\n20 END");
  ASSERT_OK(Load("FP"));
  // Must hold before the next check, as each language has its own reader for its own image.
  ASSERT_EQ(Title(), "Applesoft");
  EXPECT_EQ(applesoft::ReadProgramImage(ent()), ent().GetDialect()->GetMemoryRepresentation(ent().GetCode()));
}

TEST_F(LoadTest, ApplesoftsLoadOfAnIntegerFileLeavesTheIntegerImage) {
  // Applesoft's LOAD needs "int" to switch to this language; the fixture registers only the other
  // two.
  interpreter::RegisterDialect("int", [] { return NewDialectAppleInteger(); });
  Write("both.int", "10 PRINT 1\n20 END");
  ent().SetDialect(applesoft::NewDialectApplesoft(), false, true);
  types::TokenList tl;
  tl.Open = true;
  tl.Push(types::NewToken(types::TokenType::STRING, "BOTH"));
  // An Error is true when it holds a failure, so false here means that the load worked.
  ASSERT_FALSE(ent().GetDialect()->GetCommands().Get("load")->Execute(nullptr, ent(), tl, nullptr, {}).second);
  interpreter::RegisterDialect("int", nullptr);
  ASSERT_EQ(Title(), "INTEGER");
  EXPECT_EQ(Lines(), (std::vector<int64_t>{10, 20}));
  EXPECT_EQ(ReadProgramImage(ent()), ent().GetDialect()->GetMemoryRepresentation(ent().GetCode()));
}

TEST_F(LoadTest, TheClipboardIsReadWithoutAFile) {
  ent().SetCode(IntegerProgram(*dialect, {{5, "PRINT 5"}}));
  apple2helpers::SetClipboardReader([] { return Result<std::string>(Error("clipboard unavailable")); });
  EXPECT_EQ(Load("@").Text(), "clipboard unavailable");
  EXPECT_EQ(Lines(), (std::vector<int64_t>{5}));
  apple2helpers::SetClipboardReader([] { return Result<std::string>(std::string("40 PRINT 9\r\n50 END")); });
  EXPECT_OK(Load("@"));
  apple2helpers::SetClipboardReader(nullptr);
  EXPECT_EQ(Title(), "INTEGER");
  EXPECT_EQ(Lines(), (std::vector<int64_t>{40, 50}));
}

TEST_F(LoadTest, AFailedReadChangesNothing) {
  fs::create_directories(User() / "hello.a");  // found, but no file to read
  Write("big.i", "");
  // One byte more than 16 MiB, or 16,777,217 bytes. Resizing reaches that length without the test
  // building the data.
  fs::resize_file(User() / "big.i", (16u << 20) + 1);
  // Bytes that are no program text, one of them a line that would store.
  Write("bin.i", std::string("10 PRINT 1\r\n\x00\x01\xFF\xFE", 16));
  Write("binfp.a", std::string("10 PRINT 1\n\x00", 12));
  ent().SetCode(IntegerProgram(*dialect, {{5, "PRINT 5"}}));
  fixMemoryPtrs(ent());
  // Taken before the loads, so that a word written by any of them shows.
  const std::vector<uint64_t> image = ReadProgramImage(ent());
  for (const char* name : {"HELLO", "BIG", "BIN", "BINFP"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(Load(name));
    // HELLO and BINFP are found as Applesoft files, so the language may only change once the file
    // has been read and accepted.
    EXPECT_EQ(Title(), "INTEGER");
    EXPECT_EQ(Lines(), (std::vector<int64_t>{5}));
    EXPECT_EQ(ReadProgramImage(ent()), image);
    EXPECT_EQ(ent().GetWorkDir(), "/local/");
  }
}

// Integer BASIC files on a mounted disk whose tokens are garbage: a LOAD ends in an error that changes nothing, or
// stores lines whose image reads back as the program.
TEST_F(LoadTest, GarbageProgramsOnADiskLoadSafely) {
  std::vector<uint8_t> noise(600);
  // Fixed noise, the same in every run: 7, 158, 53 and so on. As 151 is odd, each run of 256 bytes
  // holds every value once.
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>((i * 151 + 7) % 256);
  disk::testing::DOSImage dos;
  dos.AddFile("ONES", 0x01, disk::testing::WithLength(std::vector<uint8_t>(300, 0xFF)));
  dos.AddFile("NOISE", 0x01, disk::testing::WithLength(noise));
  // The first two bytes claim 65535 bytes, but only three follow.
  dos.AddFile("LONG", 0x01, std::vector<uint8_t>{0xFF, 0xFF, 0x05, 0x0A, 0x00});  // a length past the file
  // Not even the two length bytes are there.
  dos.AddFile("EMPTY", 0x01, {});
  ASSERT_OK(files::Layer()->WriteBytesViaProvider("local", "bad.dsk", dos.bytes));
  {
    // Holds back what mounting prints, for this block only.
    ConsoleCapture quiet;
    ASSERT_OK(files::Layer()->MountDSKImage("local", "bad.dsk", 0));
  }
  for (const char* name : {"/DISK0/ONES", "/DISK0/NOISE", "/DISK0/LONG", "/DISK0/EMPTY"}) {
    SCOPED_TRACE(name);
    ent().SetDialect(dialect, false, true);
    ent().SetWorkDir("/local/");
    ent().SetCode(IntegerProgram(*dialect, {{5, "PRINT 5"}}));
    fixMemoryPtrs(ent());
    if (Load(name)) {
      EXPECT_EQ(Lines(), (std::vector<int64_t>{5}));
    } else {
      EXPECT_EQ(dialect->ParseMemoryRepresentation(ReadProgramImage(ent())).Size(), ent().GetCode().Size());
    }
    EXPECT_EQ(Title(), "INTEGER");
  }
}

TEST_F(LoadTest, ALoadAtThePromptClearsPageThree) {
  Write("hello.i", "10 END");
  for (const bool running : {false, true}) {
    SCOPED_TRACE(running ? "in a program" : "at the prompt");
    // Fills page 3, $300 to $3FF, with a marker value; its first and last cells are checked below.
    for (int64_t a = 0x300; a < 0x400; ++a) ent().SetMemory(a, 0x42);
    // The state alone decides: a LOAD run by a program keeps page 3, so data or a machine routine
    // put there survives into the loaded program.
    ent().SetState(running ? types::EntityState::RUNNING : types::EntityState::STOPPED);
    ASSERT_OK(Load("HELLO"));
    EXPECT_EQ(Peek(0x300), running ? 0x42u : 0u);
    EXPECT_EQ(Peek(0x3FF), running ? 0x42u : 0u);
  }
}

}  // namespace
}  // namespace kestrodyn::appleinteger::testing
