// LOAD and SAVE of program text files in a temporary user folder: the file form and its escapes, the round trip of
// program and image, the name rules, what a failed load leaves, and PACKAGE through a registration of its own.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/dialect/applesoft/program_image.h"
#include "core/dialect/applesoft/program_text.h"
#include "core/dialect/applesoft/standard_command_load.h"
#include "core/dialect/applesoft/standard_command_package.h"
#include "core/dialect/applesoft/standard_command_save.h"
#include "core/dialect/shell/dialect_shell.h"
#include "core/hardware/apple2helpers/clipboard.h"
#include "files/package.h"
#include "program_fixture.h"
#include "support/assert_ok.h"

namespace kestrodyn::applesoft {
namespace {

namespace fs = std::filesystem;

// Tests program files from the text escapes up to the LOAD, SAVE and PACKAGE statements typed at
// the prompt. SAVE writes the listing as plain ASCII with escapes; LOAD undoes them, stores the
// numbered lines and builds the memory image, so tests compare both listing and image. The
// statements work in a temporary home folder made by the fixture, and tests read and write the
// same files directly to see what is on disk. The package tests build on that fixture and carry
// one package file from step to step.
TEST(ProgramText, EscapesRoundTrip) {
  const struct {
    const char* name;
    std::string text, file;
  } cases[] = {
      {.name = "ASCII as itself", .text = "10  PRINT \"HI\" : GOTO 10", .file = "10  PRINT \"HI\" : GOTO 10"},
      {.name = "e acute", .text = "10  PRINT \"\xC3\xA9\"", .file = "10  PRINT \"\\u00E9\""},
      {.name = "backslash", .text = "10  PRINT \"\\\"", .file = "10  PRINT \"\\u005C\""},
      {.name = "an escape typed as text", .text = "10  REM \\u0041", .file = "10  REM \\u005Cu0041"},
      {.name = "above $FFFF as a surrogate pair", .text = "\xF0\x9F\x98\x80", .file = "\\uD83D\\uDE00"},
      {.name = "a code of 255", .text = "\xC3\xBF", .file = "\\u00FF"},
      {.name = "CR and LF", .text = "A\rB\n", .file = "A\\u000DB\\u000A"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EscapeProgramLine(c.text), c.file) << c.name;
    EXPECT_EQ(UnescapeProgramLine(c.file), c.text) << c.name;
  }
}

TEST(ProgramText, ReadsLinesLoosely) {
  const struct {
    const char* name;
    std::string file, text;
  } cases[] = {
      {.name = "valid UTF-8 read as UTF-8", .file = "PRINT \"\xC3\xA9\"", .text = "PRINT \"\xC3\xA9\""},
      {.name = "a lone high byte is one character", .file = "PRINT \"\xE9\"", .text = "PRINT \"\xC3\xA9\""},
      {.name = "any character after the backslash", .file = "\\x0041", .text = "A"},
      {.name = "lower-case digits", .file = "\\u00e9", .text = "\xC3\xA9"},
      {.name = "too short stays", .file = "\\u004", .text = "\\u004"},
      {.name = "not hexadecimal stays", .file = "\\u00G1", .text = "\\u00G1"},
      {.name = "a lone surrogate stays", .file = "\\uD83D!", .text = "\\uD83D!"},
  };
  // Only reading is checked, as it accepts more than writing produces. A byte E9 that is not valid
  // UTF-8 is taken as the character U+00E9, and a malformed escape stays as it is instead of
  // failing the line.
  for (const auto& c : cases) EXPECT_EQ(UnescapeProgramLine(c.file), c.text) << c.name;
}

// Gives each test an empty home folder named after the test, with a file layer rooted in it. What
// the statements call /local/ is the folder Kestrodyn below that home.
class LoadSave : public testing::ProgramFixture {
 protected:
  LoadSave() {
    home = fs::path(::testing::TempDir()) /
           ("loadsave_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A run that stopped before the destructor may have left files behind, and the tests for
    // missing files would then find them.
    fs::remove_all(home);
    fs::create_directories(home / "Kestrodyn");
    files::SetLayer(
        std::make_shared<files::FileLayer>(files::FileLayer::Options{.home = home.string(), .clock = &clock}));
    ent->SetWorkDir("/local/");
  }
  ~LoadSave() override { fs::remove_all(home); }

  fs::path User(const std::string& name) { return home / "Kestrodyn" / name; }
  // Makes the folders on the way first, so a name such as games/hello.apl works. Binary mode keeps
  // the line ends exactly as given.
  void Write(const std::string& name, const std::string& bytes) {
    fs::create_directories(User(name).parent_path());
    std::ofstream(User(name), std::ios::binary) << bytes;
  }
  // A file that does not exist reads as an empty string, not as a failure.
  std::string Read(const std::string& name) {
    std::ifstream in(User(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void Store(const std::vector<std::string>& lines) {
    ent->Clear();
    for (const auto& l : lines) Type(l);
  }
  // Every line ends in CR LF here, the last one too, while a saved file has no line end after its
  // last line.
  std::string Listing() { return ent->GetCode().String(); }

  fs::path home;
};

TEST_F(LoadSave, SaveWritesTheFileForm) {
  Store({"10 PRINT \"HI\":GOTO 10", "20 END"});
  EXPECT_EQ(Say("SAVE \"T\""), "Ok: Saved \"/local/t.apl\"");
  // Keywords are saved in lower case, two blanks follow the number, and CR LF stands between lines
  // only. The name T becomes t.apl.
  EXPECT_EQ(Read("t.apl"), "10  print \"HI\" : goto 10\r\n20  end");
}

TEST_F(LoadSave, LoadGivesBackProgramAndImage) {
  Store({"10 PRINT \"\xC3\xA9\\\";A$:REM \xF0\x9F\x98\x80", "20 IF X THEN 10", "30 END"});
  const std::string listing = Listing();
  // The words are read out of memory, not encoded afresh from the program, so the later comparison
  // shows what LOAD really wrote.
  const std::vector<uint64_t> image = ReadProgramImage(*ent);
  EXPECT_EQ(Say("SAVE T"), "Ok: Saved \"/local/t.apl\"");
  const std::string bytes = Read("t.apl");
  EXPECT_NE(bytes.find("\\u00E9\\u005C"), std::string::npos) << bytes;
  for (const char c : bytes) EXPECT_LT(static_cast<unsigned char>(c), 128) << bytes;

  for (const char* load : {"LOAD \"T\"", "LOAD T.APL", "LOAD t"}) {
    // Another program is stored before each load, so listing and image can only match if LOAD
    // replaces both.
    Store({"5 PRINT 1"});
    EXPECT_EQ(Say(load), "") << load;
    EXPECT_EQ(Listing(), listing) << load;
    EXPECT_EQ(ReadProgramImage(*ent), image) << load;
    // The folder was set as "/local/"; the changed spelling shows that LOAD has set it from the
    // file's own path.
    EXPECT_EQ(ent->GetWorkDir(), "local/") << load;
    EXPECT_EQ(ent->GetProgramDir(), "local/") << load;
  }
}

TEST_F(LoadSave, UnnumberedLinesAreNotRun) {
  Write("p.apl", "10  PRINT 1\r\nNEW\r\n\r\n20  PRINT 2\nPRINT \"RAN\"\r\n");
  EXPECT_EQ(Say("LOAD P"), "Skipped 2 lines without a line number");
  EXPECT_EQ(Listing(), "10  print 1\r\n20  print 2\r\n");
  // RUN with a name loads the file and runs it on a wiped machine.
  ent->Clear();
  EXPECT_EQ(Say("RUN P"), "1|2");
}

TEST_F(LoadSave, FailedLoadChangesNothing) {
  Store({"10 PRINT 1"});
  const std::vector<uint64_t> image = ReadProgramImage(*ent);
  EXPECT_EQ(Say("LOAD \"MISSING\""), "?FILE NOT FOUND");
  EXPECT_EQ(Say("RUN \"MISSING\""), "?FILE NOT FOUND");
  // A path that climbs out of the user folder is refused as a path, before the question whether
  // the file exists.
  EXPECT_EQ(Say("LOAD ../../ETC/X"), "?INVALID PATH");
  EXPECT_EQ(Listing(), "10  print 1\r\n");
  EXPECT_EQ(ReadProgramImage(*ent), image);
  EXPECT_EQ(ent->GetWorkDir(), "/local/");
}

// With the program start just below MEMSIZ only the first lines fit: they are kept, image and program agree.
TEST_F(LoadSave, ProgramTooLargeKeepsWhatFits) {
  std::string text;
  // Each line takes 16 words in the image, so all forty need 640, far more than there is between
  // $9500 and MEMSIZ.
  for (int n = 1; n <= 40; ++n) text += std::to_string(n * 10) + "  PRINT \"ABCDEFGHIJ\"\r\n";
  Write("big.apl", text);
  ent->SetMemory(int64_t{103}, 0x00);
  ent->SetMemory(int64_t{104}, 0x95);
  EXPECT_EQ(Say("LOAD BIG"), "?OUT OF MEMORY");
  types::Algorithm code = ent->GetCode();
  EXPECT_GT(code.Size(), 0);
  EXPECT_LT(code.Size(), 40);
  EXPECT_EQ(code.GetLowIndex(), 10);
  // The image must match the lines that were kept, with no part of the first refused line in it.
  EXPECT_EQ(ReadProgramImage(*ent), dialect->GetMemoryRepresentation(code));
}

TEST_F(LoadSave, NamesAndErrors) {
  EXPECT_EQ(Say("LOAD"), "?LOAD NEEDS A \"FILENAME\"");
  EXPECT_EQ(Say("SAVE"), "?SAVE NEEDS A \"FILENAME\"");
  EXPECT_EQ(Say("SAVE \"\""), "?SAVE NEEDS A \"FILENAME\"");
  // An empty program is not saved, and that is no error.
  ent->Clear();
  EXPECT_EQ(Say("SAVE E"), "");
  EXPECT_FALSE(fs::exists(User("e.apl")));

  Store({"10 END"});
  EXPECT_EQ(Say("SAVE ../../ESCAPE"), "?INVALID PATH");
  EXPECT_FALSE(fs::exists(home / "escape.apl"));
  // At the prompt the words are joined; in a program the name is an expression.
  EXPECT_EQ(Say("SAVE MY PROG"), "Ok: Saved \"/local/myprog.apl\"");
  EXPECT_EQ(RunProgram({"10 A$=\"DIR/\" + \"Named\"", "20 SAVE A$"}), "Ok: Saved \"/local/dir/named.apl\"");
  // The folder dir did not exist before; SAVE made it, and it put the whole name in lower case.
  EXPECT_TRUE(fs::exists(User("dir/named.apl")));
}

TEST_F(LoadSave, ExtensionsAndFolders) {
  // Three files compete for the name: without an extension .apl is added, so HELLO finds hello.apl
  // and not hello.a. A name that already ends in .APL gets no second one, or hello.apl.apl would
  // be loaded.
  Write("hello.a", "10  PRINT \"A\"");
  Write("hello.apl", "10  PRINT \"APL\"");
  Write("hello.apl.apl", "10  PRINT \"TWICE\"");
  Write("games/hello.apl", "10  PRINT \"GAMES\"");
  const struct {
    const char* line;
    const char* listing;
    const char* workDir;
  } cases[] = {
      {.line = "LOAD HELLO", .listing = "10  print \"APL\"\r\n", .workDir = "local/"},
      {.line = "LOAD HELLO.A", .listing = "10  print \"A\"\r\n", .workDir = "local/"},
      {.line = "LOAD HELLO.APL", .listing = "10  print \"APL\"\r\n", .workDir = "local/"},
      {.line = "LOAD \"/LOCAL/GAMES/HELLO.APL\"", .listing = "10  print \"GAMES\"\r\n", .workDir = "local/games/"},
  };
  for (const auto& c : cases) {
    // Each load moves the work folder to that of its file, so it is set back before the next row.
    ent->SetWorkDir("/local/");
    EXPECT_EQ(Say(c.line), "") << c.line;
    EXPECT_EQ(Listing(), c.listing) << c.line;
    EXPECT_EQ(ent->GetWorkDir(), c.workDir) << c.line;
  }
}

TEST_F(LoadSave, LoadThroughTheFunctionAndTheFeedBuffer) {
  Write("f.apl", "10  PRINT 7");
  // Called directly, the function follows the same name rules as LOAD and hands its error back
  // instead of printing it.
  ASSERT_OK(LoadProgramFile(nullptr, *ent, "F"));
  EXPECT_EQ(Listing(), "10  print 7\r\n");
  EXPECT_EQ(LoadProgramFile(nullptr, *ent, "NONE"), Error("FILE NOT FOUND"));
  EXPECT_EQ(Listing(), "10  print 7\r\n");
  ent->SetFeedBuffer("20  PRINT 8\r\n30  END");
  // The name "!" stands for the text in the feed buffer, so no file is looked up.
  ASSERT_OK(LoadProgramFile(nullptr, *ent, "!"));
  EXPECT_EQ(Listing(), "20  print 8\r\n30  end\r\n");
  EXPECT_TRUE(ent->GetFileRecord().Content.empty());
  // The clipboard as the program text; its failure is the command's and changes nothing.
  apple2helpers::SetClipboardReader([] { return Result<std::string>(std::string("40  PRINT 9")); });
  EXPECT_EQ(Say("LOAD \"@\""), "");
  EXPECT_EQ(Listing(), "40  print 9\r\n");
  apple2helpers::SetClipboardReader([] { return Result<std::string>(Error("clipboard unavailable")); });
  EXPECT_EQ(Say("LOAD \"@\""), "?CLIPBOARD UNAVAILABLE");
  EXPECT_EQ(Listing(), "40  print 9\r\n");
  // The reader was set through a free function and does not go away with the fixture, so the test
  // takes its own out again.
  apple2helpers::SetClipboardReader(nullptr);
  ASSERT_OK(SaveProgramFile(*ent, "BACK"));
  EXPECT_EQ(Read("back.apl"), "40  print 9");
}

// The file's language is switched to after the read, and the shell stores its script lines under 1, 2, 3.
TEST_F(LoadSave, SwitchesToTheFilesLanguage) {
  // The shell has to be registered before the load, which looks up the language for the .bat file;
  // the last line of the test takes it out again.
  interpreter::RegisterDialect("shell",
                               [] { return std::shared_ptr<interfaces::Dialecter>(shell::NewDialectShell()); });
  Write("script.bat", "cls\r\n\r\nprint 1");
  Write("hello.apl", "10  PRINT 2");
  Type("LOAD SCRIPT");
  ASSERT_EQ(ent->GetDialect()->GetTitle(), "Shell");
  types::Algorithm code = ent->GetCode();
  // Of the three lines in the file the blank one is not stored and uses up no number.
  EXPECT_EQ(code.GetSortedKeys(), (types::AlgorithmKeys{1, 2}));
  // The shell's own LOAD takes an Applesoft file back to Applesoft.
  Type("load hello");
  // Loading from the shell runs Applesoft in a child interpreter, so program and folder are
  // checked there and not on ent.
  auto child = ent->GetChild();
  ASSERT_TRUE(child);
  EXPECT_EQ(child->GetDialect()->GetTitle(), "Applesoft");
  EXPECT_EQ(child->GetCode().String(), "10  print 2\r\n");
  EXPECT_EQ(child->GetWorkDir(), "local/");
  interpreter::RegisterDialect("shell", nullptr);
}

// Adds the PACKAGE command to the dialect and prepares two files to pack. The arguments after the
// package name are expressions, so file names and tags are kept in string variables. F1$ holds
// HELLO.INT in capitals although the file is hello.int, and the package entry keeps the capitals.
class Package : public LoadSave {
 protected:
  Package() {
    auto cmd = std::make_shared<StandardCommandPACKAGE>();
    cmd->ImmediateMode = true;
    dialect->AddCommand("package", cmd);
    Write("hello.int", "HELLO");
    Write("demo.int", "DEMO");
    Type("F1$=\"HELLO.INT\":F2$=\"DEMO.INT\":K$=\"author\":V$=\"me\"");
  }
  // Decodes the package from disk each time, so a test sees what was written and fails if the
  // bytes are not a valid package.
  files::Package Load() {
    files::Package p;
    const std::string bytes = Read("games.q7p");
    EXPECT_OK(p.UnmarshalBinary(std::vector<uint8_t>(bytes.begin(), bytes.end())));
    return p;
  }
};

TEST_F(Package, CreateAddTag) {
  EXPECT_EQ(Say("PACKAGE CREATE GAMES"), "Created GAMES.q7p");
  EXPECT_EQ(Say("PACKAGE ADD GAMES F1$,F2$"), "Updated GAMES.q7p");
  EXPECT_EQ(Say("PACKAGE TAG GAMES K$,V$"), "Updated GAMES.q7p");
  files::Package p = Load();
  EXPECT_EQ(p.Name, "GAMES");
  // Metadata is one string of name=value pairs, joined by commas when there are more.
  EXPECT_EQ(p.Meta, "author=me");
  ASSERT_EQ(p.Content.size(), 2u);
  EXPECT_EQ(p.Content[0].Name, "HELLO.INT");
  EXPECT_EQ(std::string(p.Content[0].Data.begin(), p.Content[0].Data.end()), "HELLO");
  EXPECT_EQ(p.Content[1].Name, "DEMO.INT");

  // The commas inside MID$( ) do not split the arguments: the name is "aut", the first three
  // letters of "author". A new tag goes in front of the older ones.
  EXPECT_EQ(Say("PACKAGE TAG GAMES MID$(K$,1,3),V$"), "Updated GAMES.q7p");
  EXPECT_EQ(Load().Meta, "aut=me,author=me");
  // TAGFILE tags one entry and leaves the metadata of the package alone.
  EXPECT_EQ(Say("PACKAGE TAGFILE GAMES F1$,K$,V$"), "Updated GAMES.q7p");
  EXPECT_EQ(Load().Content[0].Meta, "author=me");
  // Adding again replaces the bytes and clears the entry's metadata.
  Write("hello.int", "AGAIN");
  EXPECT_EQ(Say("package add games F1$"), "Updated GAMES.q7p");
  p = Load();
  EXPECT_EQ(p.Content[0].Meta, "");
  EXPECT_EQ(std::string(p.Content[0].Data.begin(), p.Content[0].Data.end()), "AGAIN");
  EXPECT_EQ(Say("PACKAGE DEL GAMES F2$"), "Updated GAMES.q7p");
  // Deleting an entry that is not there is no error, and the package is still reported as updated.
  EXPECT_EQ(Say("PACKAGE DEL GAMES \"NONE\""), "Updated GAMES.q7p");
  // An empty value removes the tag, so author goes and only aut=me is left.
  EXPECT_EQ(Say("PACKAGE TAG GAMES K$,\"\""), "Updated GAMES.q7p");
  p = Load();
  EXPECT_EQ(p.Content.size(), 1u);
  EXPECT_EQ(p.Meta, "aut=me");
}

TEST_F(Package, FailuresWriteNothing) {
  EXPECT_EQ(Say("PACKAGE CREATE GAMES"), "Created GAMES.q7p");
  // Every failing command must leave these bytes as they are. The ADD whose second file is missing
  // shows this best: HELLO.INT could be added, yet nothing is written.
  const std::string before = Read("games.q7p");
  const struct {
    const char* line;
    const char* screen;
  } cases[] = {
      {.line = "PACKAGE", .screen = "?SYNTAX ERROR"},
      {.line = "PACKAGE CREATE", .screen = "?SYNTAX ERROR"},
      {.line = "PACKAGE FOO GAMES", .screen = "?NO SUCH PACKAGE COMMAND: FOO"},
      {.line = "PACKAGE ADD GAMES", .screen = "?PACKAGE ADD NEEDS A FILE"},
      {.line = "PACKAGE DEL GAMES", .screen = "?PACKAGE DEL NEEDS A FILE"},
      {.line = "PACKAGE TAG GAMES K$", .screen = "?PACKAGE TAG NEEDS A NAME AND VALUE"},
      {.line = "PACKAGE TAGFILE GAMES F1$,K$", .screen = "?PACKAGE TAGFILE NEEDS A FILE, NAME ANDVALUE"},
      {.line = "PACKAGE TAGFILE GAMES F1$,K$,V$", .screen = "?NO SUCH FILE: HELLO.INT"},
      {.line = "PACKAGE ADD GAMES F1$,\"MISSING.INT\"", .screen = "?FILE NOT FOUND"},
  };
  for (const auto& c : cases) {
    std::string screen = Say(c.line);
    // The blank at the wrap is not on the screen either, which is why one expected message reads
    // ANDVALUE.
    std::erase(screen, '|');  // a long message wraps at the screen's edge
    EXPECT_EQ(screen, c.screen) << c.line;
    EXPECT_EQ(Read("games.q7p"), before) << c.line;
  }
  // A comma straight after the name makes the first value an empty file name.
  EXPECT_NE(Say("PACKAGE ADD GAMES,F1$"), "Updated GAMES.q7p");
  EXPECT_EQ(Read("games.q7p"), before);
  // ADD does not create a package that is missing, so no file may appear.
  EXPECT_NE(Say("PACKAGE ADD NOPKG F1$"), "Updated NOPKG.q7p");
  EXPECT_FALSE(fs::exists(User("nopkg.q7p")));
  Write("bad.q7p", "JUNKJUNK");
  EXPECT_EQ(Say("PACKAGE TAG BAD K$,V$"), "?NOT Q7 PACKAGE FILE");
}

}  // namespace
}  // namespace kestrodyn::applesoft
