// Path helpers, path checks, listing patterns and the file-type table.
#include <gtest/gtest.h>

#include <algorithm>

#include "files/file_def.h"
#include "files/file_meta.h"
#include "files/path.h"

namespace kestrodyn::files {
namespace {

// Each row gives a path and the pieces cut from it. The directory loses its leading slash, so
// "/a/b/c" gives "a/b", and a trailing slash leaves the file name empty. The extension comes from
// the last dot of the file name alone: "a.b/c" has none, "b.c.d" has "d", and ".." counts as a
// name without one.
TEST(PathHelpers, SplitLikeTheFileLayer) {
  struct Case {
    const char* path;
    const char* dir;
    const char* file;
    const char* ext;
  };
  for (const Case& c : {Case{"/a/b/c", "a/b", "c", ""}, Case{"name", "", "name", ""}, Case{"/x", "", "x", ""},
                        Case{"/local/mydisks/", "local/mydisks", "", ""},
                        Case{"vol/dir/game.dsk", "vol/dir", "game.dsk", "dsk"}, Case{"..", "", "..", ""},
                        Case{"a.b/c", "a.b", "c", ""}, Case{"/a/b.c.d", "a", "b.c.d", "d"}}) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(GetPath(c.path), c.dir);
    EXPECT_EQ(GetFilename(c.path), c.file);
    EXPECT_EQ(GetExt(c.path), c.ext);
  }
  // NormalDir lowers the case as well as dropping the outer slashes.
  EXPECT_EQ(NormalDir("/Local/Games/"), "local/games");
}

// CheckedParts joins directory and name into one list of segments, leaving out empty ones and ".".
// A ".." is refused, not resolved, and a name that starts with a slash fails too.
TEST(PathHelpers, CheckedPartsRefusesEscapes) {
  EXPECT_EQ(*CheckedParts("local//games/./x", "a.apl"), (std::vector<std::string>{"local", "games", "x", "a.apl"}));
  // The NUL cases pass an explicit length, because a string built from the bare literal would end
  // at the NUL and test only "a" or "lo".
  for (auto [dir, name] : std::vector<std::pair<std::string, std::string>>{
           {"local/..", "x"}, {"local/a/../../b", "x"}, {"local", "../x"}, {"local", "/etc/passwd"},
           {"local", std::string("a\0b", 3)}, {std::string("lo\0cal", 6), "x"}}) {
    SCOPED_TRACE(dir + "|" + name);
    EXPECT_EQ(CheckedParts(dir, name).Err().Text(), "Invalid path");
  }
}

TEST(PathHelpers, Patterns) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  // "*.*" and the empty pattern accept a name without a dot, "(apl|int)" takes either alternative,
  // and case is ignored.
  for (const Case& c : {Case{"*.*", "readme", true}, Case{"", "x", true}, Case{"*.s", "prog.s", true},
                        Case{"*.s", "prog.apl", false}, Case{"*.(apl|int)", "HELLO.INT", true},
                        Case{"*.(apl|int)", "hello.lgo", false}, Case{"h?llo.*", "hello.t", true},
                        Case{"block*.s", "block000001.s", true}, Case{"block*.s", "video.s", false}}) {
    EXPECT_EQ(MatchPattern(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
  }
}

TEST(PathHelpers, ByNameIgnoresCase) {
  std::vector<FileDef> l = {{.Name = "b"}, {.Name = "A"}, {.Name = "c"}};
  ByName(l);
  EXPECT_EQ(l[0].Name, "A");
  EXPECT_EQ(l[2].Name, "c");
}

// Keeps the order of the rows, so comparing the result with a vector checks the table's order too.
std::vector<std::string> Exts(const std::vector<FileMeta>& rows) {
  std::vector<std::string> out;
  for (const FileMeta& m : rows) out.push_back(m.Ext);
  return out;
}

TEST(FileTypes, QueriesFollowTheTable) {
  EXPECT_EQ(GetPreferredExt("a"), "apl");
  EXPECT_EQ(GetPreferredExt("i"), "int");
  EXPECT_EQ(GetPreferredExt("l"), "lgo");
  EXPECT_EQ(GetPreferredExt("xyz"), "xyz");
  EXPECT_TRUE(IsBootable("DSK"));
  EXPECT_TRUE(IsBootable("nib"));
  EXPECT_FALSE(IsBootable("zip"));
  EXPECT_TRUE(IsPlain("APL"));
  EXPECT_FALSE(IsPlain("nope"));
  EXPECT_TRUE(IsBinary("s"));
  EXPECT_FALSE(IsBinary("txt"));

  EXPECT_EQ(Exts(GetTypeBin()), (std::vector<std::string>{"bin", "s"}));
  EXPECT_EQ(Exts(GetTypeCode()),
            (std::vector<std::string>{"apl", "asm", "bat", "frz", "int", "lgo", "rec", "a", "i", "l", "z"}));
  const std::vector<std::string> all = Exts(GetTypeAll());
  // Disk, picture and sound types have rows of their own but must stay out of this list.
  for (const char* gone : {"dsk", "nib", "png", "wav"}) EXPECT_EQ(std::count(all.begin(), all.end(), gone), 0);
  EXPECT_EQ(all.front(), "apl");
  std::vector<std::string> disks = GetExtensionsDisk();
  // Sorted first, so that the check does not depend on the order in which disk types are returned.
  std::sort(disks.begin(), disks.end());
  EXPECT_EQ(disks, (std::vector<std::string>{"do", "dsk", "nib", "po"}));
  const std::string pattern = GetPatternAll();
  EXPECT_TRUE(pattern.starts_with("*.(") && pattern.ends_with(")"));
  // The generated pattern has to be one that MatchPattern itself understands.
  EXPECT_TRUE(MatchPattern(pattern, "game.vsk"));
  EXPECT_FALSE(MatchPattern(pattern, "game.exe"));

  auto [asmRow, found] = GetInfo("ASM");
  ASSERT_TRUE(found);
  EXPECT_EQ(asmRow.Description, "6502 Assembly");
  EXPECT_EQ(asmRow.Dialect, "fp");
  EXPECT_EQ(asmRow.Launcher, "@asm.build{\"%f\"}\r\n");
  EXPECT_EQ(asmRow.System, "apple2");
  EXPECT_EQ(asmRow.SaveExt, "asm");
  EXPECT_TRUE(asmRow.Plain);
  EXPECT_EQ(GetInfo("frz").first.Launcher, "@system.thaw{\"%f\"}\r\n");
  EXPECT_EQ(GetInfo("s").first.Description, "Binary data");
  EXPECT_EQ(GetInfo("d").first.Description, "Data");
  EXPECT_FALSE(GetInfo("exe").second);
  // A miss still returns a row, an empty one, so callers need the second value to tell.
  EXPECT_EQ(GetInfo("exe").first.Ext, "");
}

}  // namespace
}  // namespace kestrodyn::files
