// Host helpers under the user folder, and extraction from the service cache.
#include <gtest/gtest.h>
#include <unistd.h>

#include "files/files_fixture.h"
#include "files/host.h"
#include "support/assert_ok.h"

namespace kestrodyn::files {
namespace {

namespace fs = std::filesystem;

class Host : public testing::Home {};

TEST_F(Host, UserPathsStayInTheUserFolder) {
  EXPECT_EQ(GetUserDirectory("Kestrodyn"), home.string() + "/Kestrodyn");
  // Each ".." is dropped instead of climbing, so the path stays below work.
  EXPECT_EQ(GetUserPath("Kestrodyn", {"work", "../../x.d"}), home.string() + "/Kestrodyn/work/x.d");
  EXPECT_EQ(GetUserPath("Kestrodyn", {"/a//b/", "c.d"}), home.string() + "/Kestrodyn/a/b/c.d");

  const std::string p = GetUserPath("Kestrodyn", {"work", "notes.d"});
  fs::create_directories(user / "work");
  // The returned Error is true on failure: appending to a file that does not exist is refused.
  EXPECT_TRUE(WriteString(p, "more", true));  // append needs the file
  ASSERT_OK(WriteString(p, "one\r", false));
  ASSERT_OK(WriteString(p, "two\r", true));
  EXPECT_EQ(Get(p), "one\rtwo\r");
  ASSERT_OK(WriteString(p, "new", false));
  EXPECT_EQ(Get(p), "new");
  EXPECT_TRUE(Exists(p));
  EXPECT_FALSE(Exists(p + ".none"));
}

TEST_F(Host, ExtractFromCacheWritesTheRecordsContent) {
  filerecord::FileRecord rec{.FileName = "game.apl", .Content = {'1', '0', ' ', 'E'}};
  // The cached object is the whole record as BSON, turned into a string for Put by a lambda called
  // on the spot.
  Put(user / "FILECACHE/store/game.apl.obj", [&] {
    std::vector<uint8_t> b = rec.MarshalBSON();
    return std::string(b.begin(), b.end());
  }());
  Put(user / "FILECACHE/store/bad.obj", "not bson");
  const fs::path cwd = fs::current_path();
  fs::create_directories(root / "out");
  // Extraction writes into the current folder under the record's own FileName, so game.apl.obj
  // comes out as game.apl. The current folder belongs to the whole process and is put back at the
  // end.
  fs::current_path(root / "out");
  EXPECT_OK(ExtractFromCache("store/game.apl.obj"));
  EXPECT_EQ(Get(root / "out/game.apl"), "10 E");
  // A missing object, bytes that are not BSON, and paths that climb or name no file all give the
  // same error.
  for (const char* bad : {"store/missing.obj", "store/bad.obj", "../../outside.obj", "store/.."})
    EXPECT_EQ(ExtractFromCache(bad).Text(), "Extract failed") << bad;
  fs::current_path(cwd);
}

}  // namespace
}  // namespace kestrodyn::files
