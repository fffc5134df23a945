// Ctrl-D command lines of Integer BASIC programs: the names APPEND and CLOSE look for, binary loads and saves kept
// inside the 64 K the processor sees, CHAIN keeping the variables, and names outside the volume.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "appleinteger_fixture.h"
#include "core/dialect/appleinteger/program_image.h"
#include "core/dialect/appleinteger/standard_command_load.h"
#include "core/dialect/own_words.h"
#include "core/types/integer2b.h"
#include "core/types/var_manager.h"
#include "integer_program.h"
#include "support/assert_ok.h"

namespace kestrodyn::appleinteger::testing {
namespace {

namespace fs = std::filesystem;

// Runs DOS commands against a volume in a temporary home folder. The folder has to exist before a
// test writes files into it directly, and the work directory "/local/" makes plain names resolve
// there.
class DosHookTest : public AppleIntegerTest {
 protected:
  DosHookTest() {
    fs::create_directories(Folder());
    ent().SetWorkDir("/local/");
  }
  // Open files belong to the layer that files::Layer() returns, not to this fixture, so they are
  // closed here to keep one test's files from being open in the next.
  ~DosHookTest() override { (void)files::Layer()->DOSCLOSEALL(); }
  fs::path Folder() { return tempHome.Path() / "Kestrodyn"; }
  // The command goes in without its leading Ctrl-D, straight to the DOS parser; tests that need
  // the whole path print it from a program instead.
  Error Dos(const std::string& cmd) { return dialect->ProcessDynamicCommand(ent(), cmd); }
};

TEST_F(DosHookTest, AppendAndCloseNameTheDataFileWhenItIsOpenElseTheTextFile) {
  auto layer = files::Layer();
  ASSERT_OK(Dos("OPEN LOG"));
  EXPECT_TRUE(layer->IsOpen("local/log.dat"));
  EXPECT_OK(Dos("APPEND LOG"));
  EXPECT_EQ(ent().GetOutChannel(), "/local/log.dat");
  EXPECT_OK(Dos("CLOSE LOG"));
  EXPECT_FALSE(layer->IsOpen("local/log.dat"));

  // Not open as name.dat: the sequential text file name.t.
  EXPECT_EQ(Dos("APPEND NOTES").Text(), "FILE NOT OPEN");
  // The text file is opened through the layer, because OPEN in this dialect would make a .dat
  // file, and that name would be found first.
  ASSERT_OK(layer->DOSOPEN("local", "notes.t", 0));
  EXPECT_OK(Dos("APPEND NOTES"));
  EXPECT_EQ(ent().GetOutChannel(), "/local/notes.t");
  EXPECT_OK(Dos("CLOSE NOTES"));
  EXPECT_FALSE(layer->IsOpen("local/notes.t"));
  // Closing a name that isn't open is no error.
  EXPECT_OK(Dos("CLOSE NOTHING"));
}

TEST_F(DosHookTest, BinaryFilesStayInsideTheProcessorsMemory) {
  // The saved file holds the bytes 0 to 15, so it can't be mistaken for the marker 0x77 used
  // below.
  for (int64_t a = 0x300; a < 0x310; ++a) ent().SetMemory(a, static_cast<uint64_t>(a & 0xFF));
  ASSERT_OK(Dos("BSAVE P,A$300,L$10"));
  EXPECT_EQ(fs::file_size(Folder() / "p.bin"), 16u);

  // These words lie just above the processor's 64 K. Any load that runs past $FFFF would overwrite
  // the marker.
  for (int i = 0; i < 16; ++i) dialect::SetOwn(ent(), 0x10000 + i, 0x77);
  // The end of the block decides, not just its start. Sixteen bytes at $FFF8 would reach $10007
  // and are refused, while at $FFF0 they end exactly at $FFFF and load. Likewise $300 + $FD01 is
  // $10001, one byte more than fits.
  const struct {
    const char* name;
    std::string cmd;
    std::string error;
  } cases[] = {
      {.name = "past $FFFF", .cmd = "BLOAD P,A$FFF8", .error = "RANGE ERROR"},
      {.name = "at $10000", .cmd = "BLOAD P,A65536", .error = "RANGE ERROR"},
      {.name = "a signed address", .cmd = "BLOAD P,A-1", .error = "SYNTAX ERROR"},
      {.name = "an empty field", .cmd = "BLOAD P,,A$300", .error = "SYNTAX ERROR"},
      {.name = "BSAVE without a length", .cmd = "BSAVE Q,A$300", .error = "SYNTAX ERROR"},
      {.name = "BSAVE past $FFFF", .cmd = "BSAVE Q,A$FFFF,L2", .error = "RANGE ERROR"},
      {.name = "a parent folder", .cmd = "BLOAD ../P", .error = "Invalid path"},
      {.name = "lower case is no command", .cmd = "bload p,a$fff8", .error = ""},
      {.name = "an address past every word", .cmd = "BLOAD P,A99999999999999999999", .error = "RANGE ERROR"},
      {.name = "a length past $FFFF", .cmd = "BSAVE Q,A$300,L$FD01", .error = "RANGE ERROR"},
      {.name = "a huge length", .cmd = "BSAVE Q,A0,L$FFFFFFFFFFFF", .error = "RANGE ERROR"},
      {.name = "a skip past the file's end", .cmd = "BLOAD P,A$FFF8,B99999", .error = "RANGE ERROR"},
      {.name = "a folder given with /", .cmd = "BLOAD /ETC/P", .error = "Invalid path"},
      {.name = "in range", .cmd = "BLOAD P,A$FFF0", .error = ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Dos(c.cmd).Text(), c.error) << c.name;
  for (int i = 0; i < 16; ++i) EXPECT_EQ(dialect::Own(ent(), 0x10000 + i), 0x77u) << i;

  // Record lengths and numbers of random-access files, in this order on one open file.
  const struct {
    const char* cmd;
    const char* error;
  } records[] = {
      {.cmd = "OPEN G,L-1", .error = "SYNTAX ERROR"},
      {.cmd = "OPEN G,L99999999999999", .error = "RANGE ERROR"},
      {.cmd = "OPEN F,L10", .error = ""},
      {.cmd = "WRITE F,R-1", .error = "SYNTAX ERROR"},
      {.cmd = "WRITE F,R99999999999999", .error = "RANGE ERROR"},
      {.cmd = "WRITE F,R1", .error = ""},
      {.cmd = "READ F,R99999999999999", .error = "RANGE ERROR"},
      {.cmd = "READ F,R0", .error = ""},
  };
  // A signed number is a syntax error and one too large is a range error. Neither spoils the open
  // file: WRITE F,R1 works right after two refusals.
  for (const auto& c : records) EXPECT_EQ(Dos(c.cmd).Text(), c.error) << c.cmd;
  // A refused BSAVE must fail before it creates its file.
  EXPECT_FALSE(fs::exists(Folder() / "q.bin"));
}

TEST_F(DosHookTest, AProgramsBloadPastTheTopStopsItAndWritesNothing) {
  for (int i = 0; i < 16; ++i) dialect::SetOwn(ent(), 0x10000 + i, 0x77);
  // The last eight cells below the top are marked as well, to catch a load that writes the part
  // that fits before it fails.
  for (int a = 0xFFF8; a < 0x10000; ++a) dialect::SetOwn(ent(), a, 0x55);
  Type("10 D$=\"X\": POKE 2053,4");
  Type("20 PRINT D$;\"BSAVE P,A$300,L$10\"");
  Type("30 PRINT D$;\"BLOAD P,A$FFF8\"");
  Home();
  Type("RUN");
  EXPECT_EQ(Row(0), "*** RANGE ERROR at line 30");
  EXPECT_TRUE(fs::exists(Folder() / "p.bin"));
  for (int i = 0; i < 16; ++i) EXPECT_EQ(dialect::Own(ent(), 0x10000 + i), 0x77u) << i;
  for (int a = 0xFFF8; a < 0x10000; ++a) EXPECT_EQ(dialect::Own(ent(), a), 0x55u) << a;
}

TEST_F(DosHookTest, RunOrChainOfAFileThatIsNoProgramKeepsTheProgram) {
  // The length of 9 is given because the text contains a zero byte; without it the string would
  // end there and the file would be an ordinary one-line program.
  std::ofstream(Folder() / "bin.i", std::ios::binary) << std::string("10 END\n\x00\xFF", 9);
  std::ofstream(Folder() / "big.i").close();
  // Resizing gives a file one byte over 16 MiB without writing that much data.
  fs::resize_file(Folder() / "big.i", (16u << 20) + 1);
  ent().SetCode(IntegerProgram(*dialect, {{10, "PRINT 1"}}));
  fixMemoryPtrs(ent());
  // The image is taken before the commands run, so each refused RUN or CHAIN can be checked to
  // have left the program in memory as it was.
  const std::vector<uint64_t> image = ReadProgramImage(ent());
  const struct {
    const char* cmd;
    const char* error;
  } cases[] = {
      {.cmd = "RUN BIN", .error = "FILE TYPE MISMATCH"},
      {.cmd = "CHAIN BIN", .error = "FILE TYPE MISMATCH"},
      {.cmd = "RUN BIG", .error = "FILE TOO LARGE"},
      {.cmd = "CHAIN BIG", .error = "FILE TOO LARGE"},
      {.cmd = "RUN /ETC/PASSWD", .error = "FILE NOT FOUND"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Dos(c.cmd).Text(), c.error) << c.cmd;
    EXPECT_EQ(ent().GetDialect()->GetTitle(), "INTEGER") << c.cmd;
    EXPECT_EQ(ReadProgramImage(ent()), image) << c.cmd;
  }
}

TEST_F(DosHookTest, ACommandInALiteralActsOnlyWhenPrinted) {
  // The literal is split after \x04 because B is a hex digit and would otherwise be read as part
  // of the escape. Neither assigning the string nor passing over it in a REM may run the command.
  Type("10 A$=\"\x04" "BSAVE Q,A$300,L1\": REM \x04" "BSAVE R,A$300,L1");
  Type("RUN");
  EXPECT_FALSE(fs::exists(Folder() / "q.bin"));
  EXPECT_FALSE(fs::exists(Folder() / "r.bin"));
  // Printing A$ sends its Ctrl-D to the output, and only now is q.bin saved. The command in the
  // REM is never printed, so r.bin never appears.
  Type("20 PRINT A$");
  Type("RUN");
  EXPECT_TRUE(fs::exists(Folder() / "q.bin"));
  EXPECT_FALSE(fs::exists(Folder() / "r.bin"));
}

TEST_F(DosHookTest, ChainKeepsTheVariablesAndAnEmptyProgramStops) {
  std::ofstream(Folder() / "next.i") << "50 PRINT A\r\n60 END\r\n";
  // The line has no number, so the file loads without error but gives a program of no lines.
  std::ofstream(Folder() / "empty.i") << "PRINT 1\r\n";
  ent().SetCode(IntegerProgram(*dialect, {{10, "PRINT 1"}}));
  fixMemoryPtrs(ent());
  ASSERT_OK(ent().GetLocal()->Create("a", types::VariableType::Integer, types::NewInteger2b(7)));
  ent().SetState(types::EntityState::RUNNING);

  ASSERT_OK(Dos("CHAIN NEXT"));
  EXPECT_EQ(ent().GetCode().GetLowIndex(), 50);
  EXPECT_EQ(ent().GetPC()->Line, 50);
  EXPECT_EQ(ent().GetState(), types::EntityState::RUNNING);
  auto a = ent().GetLocal()->GetValue("a");
  ASSERT_OK(a);
  EXPECT_EQ(std::get<types::Integer2b>(*a).GetValue(), 7);
  // The program image in memory has to match the new code too, not only the code object.
  EXPECT_EQ(ReadProgramImage(ent()), dialect->GetMemoryRepresentation(ent().GetCode()));

  ASSERT_OK(Dos("CHAIN EMPTY"));
  EXPECT_EQ(ent().GetCode().Size(), 0);
  EXPECT_NE(ent().GetState(), types::EntityState::RUNNING);
}

}  // namespace
}  // namespace kestrodyn::appleinteger::testing
