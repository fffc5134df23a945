// The file and folder commands on a user folder of the test's own: where the working folder goes, copies, deletes,
// listings, new folders, disk images and metadata, each failure shown once, and no name from a program reaching
// outside the user folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/dialect/plus/plus_cd.h"
#include "core/dialect/plus/plus_meta_mod.h"
#include "core/dialect/plus/plus_mk_dir.h"
#include "core/dialect/reported.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "plus_fixture.h"

namespace kestrodyn::plus {
namespace {

using testing::S;
namespace fs = std::filesystem;

// Each test gets a freshly built fixture, so its files are written anew before the body runs.
// WriteFile and Has both count from home / "Kestrodyn", the folder that programs see as /local. In
// sets the working folder, runs one line and returns the text it left on the screen, which lets
// every table row start from a known folder.
class FilesTest : public testing::PlusFixture {
 protected:
  FilesTest() {
    // The contents matter by size: the tests expect 3 bytes for n.txt in copies and listings, and
    // 6 for g.apl.
    WriteFile("n.txt", "abc");
    WriteFile("games/g.apl", "10 END");
    // Beside the user folder: nothing a program names may reach it.
    WriteFile("../outside.txt", "keep");
  }
  // Takes a path below the user folder. Checks for something that leaked outside it use home
  // directly.
  bool Has(const std::string& rel) { return fs::exists(home / "Kestrodyn" / rel); }
  // The line's output with the working folder set first.
  std::string In(const std::string& dir, const std::string& line) {
    // The folder is stored just as given, with or without slashes at its ends, so the tables can
    // try each spelling.
    ent->SetWorkDir(dir);
    return Output(line);
  }
};

// An empty working folder is the root and is shown as "/". One ".." at the root stays there, but
// "../.." from local climbs past it and is refused. Every refusal must leave the stored folder as
// it was, which is why each row checks both the message and the folder afterwards.
TEST_F(FilesTest, CdMovesOnlyToFoldersThatExist) {
  const struct {
    const char* from;
    const char* arg;
    const char* shown;
    const char* after;
  } cases[] = {
      {.from = "/local/games/", .arg = "~", .shown = "Working dir is now: /", .after = ""},
      {.from = "", .arg = "local", .shown = "Working dir is now: /local", .after = "/local"},
      {.from = "/local", .arg = "games", .shown = "Working dir is now: local/games", .after = "local/games"},
      {.from = "", .arg = "..", .shown = "Working dir is now: /", .after = ""},
      {.from = "local", .arg = "..", .shown = "Working dir is now: /", .after = ""},
      {.from = "/local/games/", .arg = "..", .shown = "Working dir is now: local", .after = "local"},
      {.from = "local/games", .arg = "/local", .shown = "Working dir is now: /local", .after = "/local"},
      {.from = "local", .arg = "nosuch", .shown = "Directory does not exist", .after = "local"},
      // A file is no folder to be in.
      {.from = "local", .arg = "n.txt", .shown = "Directory does not exist", .after = "local"},
      {.from = "local", .arg = "../..", .shown = "Invalid path", .after = "local"},
      {.from = "local", .arg = "/local/../..", .shown = "Invalid path", .after = "local"},
      // Nothing named keeps the folder and says where it is.
      {.from = "local", .arg = "", .shown = "Working dir is now: local", .after = "local"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(In(c.from, std::string("@dos.cd{\"") + c.arg + "\"}"), c.shown) << c.from << " " << c.arg;
    EXPECT_EQ(ent->GetWorkDir(), c.after) << c.from << " " << c.arg;
  }
  // Leaving the argument out differs from passing an empty string: the first goes to the root, the
  // second stays where it is.
  EXPECT_EQ(In("/local/games", "@dos.cd{}"), "Working dir is now: /") << "the default is the root";
  // In an expression: the working folder as stored, and no move.
  PlusCd cd;
  ent->SetWorkDir("/local");
  EXPECT_EQ(Call(cd, {S("games")}, true).second, "/local");
  EXPECT_EQ(ent->GetWorkDir(), "/local");
}

// A target ending in a slash takes the source's file name, doubled slashes count as one, and a
// folder missing from the target path is made, as sub is here. Names are compared without regard
// to case, so /LOCAL/N.TXT is n.txt itself.
TEST_F(FilesTest, CopyResolvesBothNamesAndStaysInside) {
  const struct {
    const char* line;
    const char* shown;
    const char* made;  // below the user folder, "" for none
  } cases[] = {
      {.line = R"(@dos.copy{"n.txt","games/"})", .shown = "Ok", .made = "games/n.txt"},
      {.line = R"(@dos.cp{"n.txt","/local/m.txt"})", .shown = "Ok", .made = "m.txt"},
      {.line = R"(@dos.copy{"/local//n.txt","sub//k.txt"})", .shown = "Ok", .made = "sub/k.txt"},
      {.line = R"(@dos.copy{"n.txt"})", .shown = "Cannot copy a file onto itself", .made = "n.txt"},
      {.line = R"(@dos.copy{"n.txt","/LOCAL/N.TXT"})", .shown = "Cannot copy a file onto itself", .made = "n.txt"},
      {.line = R"(@dos.copy{"missing","x.txt"})", .shown = "File Not Found", .made = ""},
      {.line = R"(@dos.copy{""})", .shown = "", .made = ""},
      {.line = R"(@dos.copy{"n.txt","../../b"})", .shown = "Invalid path", .made = ""},
      {.line = R"(@dos.copy{"../outside.txt","c.txt"})", .shown = "Invalid path", .made = ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(In("local", c.line), c.shown) << c.line;
    // For a real copy the 3 bytes show that it is whole. For the rows refused as a copy onto
    // itself they show that the source was not emptied by being opened for writing.
    if (*c.made) {
      EXPECT_EQ(utils::ReadBinaryFile((home / "Kestrodyn" / c.made).string())->size(), 3u) << c.line;
    }
  }
  EXPECT_FALSE(Has("x.txt") || Has("c.txt") || fs::exists(home / "b"));
  // The root holds volumes only: the layer's own refusal is shown.
  EXPECT_NE(In("local", R"(@dos.copy{"n.txt","~"})"), "Ok");
}

TEST_F(FilesTest, DeleteNeverReachesTheRootOrOutside) {
  // A folder with something in it, so that deleting "full" has to fail instead of removing the
  // tree.
  fs::create_directories(home / "Kestrodyn/full/inner");
  const struct {
    const char* dir;
    const char* line;
    const char* shown;
  } cases[] = {
      {.dir = "local", .line = R"(@dos.del{"missing"})", .shown = "Path does not exist"},
      {.dir = "local", .line = "@dos.del{}", .shown = "Delete failed"},
      {.dir = "", .line = R"(@dos.rm{"local"})", .shown = "Delete failed"},
      {.dir = "local", .line = R"(@dos.del{"/"})", .shown = "Delete failed"},
      {.dir = "local", .line = R"(@dos.del{"full"})", .shown = "Delete failed"},
      {.dir = "local", .line = R"(@dos.del{"../outside.txt"})", .shown = "Invalid path"},
      {.dir = "local", .line = R"(@dos.del{"games/../../outside.txt"})", .shown = "Invalid path"},
      // "/" + X is below the working folder too.
      {.dir = "local", .line = R"(@dos.rm{"/n.txt"})", .shown = "Ok"},
  };
  for (const auto& c : cases) EXPECT_EQ(In(c.dir, c.line), c.shown) << c.line;
  // The rows share one folder and only the last may remove anything, so a single look at the end
  // covers all the refusals before it.
  EXPECT_FALSE(Has("n.txt"));
  EXPECT_TRUE(Has("games/g.apl") && Has("full/inner") && fs::exists(home / "outside.txt"));
}

TEST_F(FilesTest, DirListsInColumnsWithFoldersFirst) {
  apple2helpers::TEXT80(*ent);
  WriteFile("noext", "12345");
  WriteFile("averylongname.txt", "");
  fs::create_directories(home / "Kestrodyn/zsub");
  // The name is padded to 10 characters and the size to 6, each followed by a space: "games" gets
  // 5 + 1 spaces before its 0. A longer name is not cut but pushes its row to the right, as
  // averylongname.txt does. Folders come sorted, then "..", then the files, also sorted.
  EXPECT_EQ(In("local", "@dos.dir{}"),
            "Directory of local/|"
            "games      0      <dir>|"
            "zsub       0      <dir>|"
            "..         0      <dir>|"
            "averylongname.txt 0      Local|"
            "n.txt      3      Local|"
            "noext      5      Local");
  // The pattern picks files only: ".." is listed although it does not match *.apl.
  EXPECT_EQ(In("local", R"(@dos.ls{"games","*.apl"})"),
            "Directory of local/games/|..         0      <dir>|g.apl      6      Local");
  // The root may hold other volumes besides local, so only parts of this listing are checked. The
  // leading bar in the search makes sure that local starts a row.
  const std::string root = In("local", R"(@dos.dir{"~"})");
  EXPECT_TRUE(root.starts_with("Directory of /|")) << root;
  EXPECT_NE(root.find("|local      0      <dir>"), std::string::npos) << root;
  EXPECT_EQ(root.find(".."), std::string::npos) << root;
  EXPECT_EQ(In("local", R"(@dos.dir{"nosuch"})"), "Directory does not exist");
  EXPECT_EQ(In("local", R"(@dos.dir{"../"})"), "Invalid path");
}

TEST_F(FilesTest, MkdirGivesZeroAndMakesNothingInAnExpression) {
  EXPECT_EQ(In("local", R"(@dos.mkdir{"made"})"), "Ok");
  EXPECT_TRUE(fs::is_directory(home / "Kestrodyn/made"));
  EXPECT_EQ(In("local", R"(@dos.mkdir{"made"})"), "Path already exists") << "made once only";
  EXPECT_EQ(In("local", R"(@dos.mkdir{"../up"})"), "Invalid path");
  EXPECT_FALSE(fs::exists(home / "up"));
  // The root itself is neither made nor reported as existing; the command just shows nothing.
  EXPECT_EQ(In("local", R"(@dos.mkdir{"~"})"), "");
  EXPECT_EQ(In("local", R"(PRINT @dos.mkdir{"q"})"), "0");
  EXPECT_FALSE(Has("q"));
  PlusMkDir mkdir;
  // The folder exists by now, so this call cannot make it, yet the result is still 0. A program
  // cannot tell success from failure by the value.
  EXPECT_EQ(Call(mkdir, {S("made")}).second, "0");
  EXPECT_EQ(Call(mkdir, {S("../x")}).second, "0") << "a failure gives 0 as well";
}

TEST_F(FilesTest, MountShowsADskImageAsADiskVolume) {
  // Both files have the same size and bytes, so only the extension can explain why d.txt is not
  // mounted.
  WriteFile("d.dsk", std::string(143360, '\0'));
  WriteFile("d.txt", std::string(143360, '\0'));
  const struct {
    const char* line;
    const char* shown;
    const char* after;
  } cases[] = {
      {.line = R"(@dos.mount{"D.DSK"})", .shown = "Switched to directory /disk0/", .after = "/disk0/"},
      {.line = R"(@dos.mount{"d.dsk","x"})", .shown = "Switched to directory /disk1/", .after = "/disk1/"},
      {.line = R"(@dos.mount{"d.dsk",2})", .shown = "", .after = "local"},
      {.line = R"(@dos.mount{"d.txt"})", .shown = "", .after = "local"},
      {.line = R"(@dos.mount{"none.dsk"})", .shown = "", .after = "local"},
      {.line = R"(@dos.mount{"../d.dsk"})", .shown = "Invalid path", .after = "local"},
  };
  // In sets the folder back to local before each row, so a mount that fails must show local
  // afterwards and not the disk of an earlier row. The name is found whatever its case, and the
  // text "x" as second value selects disk1, while the number 2 mounts nothing.
  for (const auto& c : cases) {
    EXPECT_EQ(In("local", c.line), c.shown) << c.line;
    EXPECT_EQ(ent->GetWorkDir(), c.after) << c.line;
  }
}

TEST_F(FilesTest, MetaReadsTheFileAndReturnsItsError) {
  PlusMetaMod meta;
  // Without a file name there is nothing to do, and that is no error.
  EXPECT_FALSE(Call(meta, {}).first);
  EXPECT_EQ(Call(meta, {S("/local/missing")}).first.Text().empty(), false);
  EXPECT_EQ(Call(meta, {S("/local/../outside.txt")}).first.Text(), "Invalid path");
  // The command hands its error back without showing it, so the interpreter prints it in its own
  // form, with a question mark and capitals. A second message would add to the output and fail the
  // comparison.
  EXPECT_EQ(Output(R"(@dos.meta{"/local/../outside.txt"})"), "?INVALID PATH") << "shown once";
  // Ten thousand pairs: taken, offered to the providers, and nothing written.
  std::string line = R"(@dos.meta{"/local/n.txt")";
  // Appends ,k0="v",k1="v" and so on to the open call; the closing brace is added when the line is
  // run.
  for (int i = 0; i < 10000; i++) line += ",k" + std::to_string(i) + "=\"v\"";
  EXPECT_EQ(Output(line + "}"), "");
  EXPECT_EQ(*utils::ReadBinaryFile((home / "Kestrodyn/n.txt").string()), (std::vector<uint8_t>{'a', 'b', 'c'}));
}

TEST_F(FilesTest, HostileNamesGoNowhere) {
  // The length is given because a string built from the literal alone would end at the NUL and
  // hold just "a".
  const std::string nul("a\0b", 3);
  PlusCd cd;
  ent->SetWorkDir("local");
  // A reported error has already been shown, so the interpreter must not print it again.
  EXPECT_TRUE(dialect::IsReported(Call(cd, {S(nul)}).first));
  EXPECT_EQ(ent->GetWorkDir(), "local");
  // Far longer than the 255 bytes that common file systems allow for one name. Making it is
  // refused as a path, while deleting it only finds nothing there.
  const std::string longName(4096, 'x');
  EXPECT_EQ(In("local", "@dos.mkdir{\"" + longName + "\"}"), "Invalid path");
  EXPECT_EQ(In("local", "@dos.del{\"" + longName + "\"}"), "Path does not exist");
}

}  // namespace
}  // namespace kestrodyn::plus
