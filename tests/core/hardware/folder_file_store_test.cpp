/*
 * Checks the path helpers and then a store rooted in a temporary folder. Bytes written through a
 * virtual path are looked up on disk, read back through the store, and finally read by host path,
 * which may lie outside the root. Virtual paths that would climb out of the root are refused.
 */
#include "core/hardware/folder_file_store.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace kestrodyn::hardware {
namespace {

using testing::TempFolder;

// Slashes at either end are dropped from the path part, while a trailing slash leaves the filename
// empty.
TEST(PathHelpers, SplitLikeTheFileLayer) {
  EXPECT_EQ(GetPath("/a/b/c"), "a/b");
  EXPECT_EQ(GetPath("name"), "");
  EXPECT_EQ(GetPath("/local/mydisks/"), "local/mydisks");
  EXPECT_EQ(GetFilename("/a/b/c.dsk"), "c.dsk");
  EXPECT_EQ(GetFilename("/a/b/"), "");
  EXPECT_EQ(GetExt("vol/dir/game.dsk"), "dsk");
  EXPECT_EQ(GetExt(".."), "");
  EXPECT_EQ(GetExt("noext"), "");
}

TEST(FolderFileStore, KeepsVirtualPathsInsideItsFolderAndReadsHostFiles) {
  TempFolder folder;
  FolderFileStore store(folder.Path());
  const std::vector<uint8_t> bytes{1, 2, 3};
  // A false result means success here. The mixed-case path and name are stored in lower case, as
  // the next check shows.
  ASSERT_FALSE(store.WriteBytesViaProvider("/Local/MyDisks/", "Game.NIB", bytes));
  EXPECT_EQ(folder.Get("local/mydisks/game.nib"), bytes);
  auto back = store.ReadBytesViaProvider("local/mydisks", "game.nib");
  ASSERT_TRUE(back.Ok());
  EXPECT_EQ(*back, bytes);

  EXPECT_TRUE(store.WriteBytesViaProvider("local/../..", "x.nib", bytes));
  EXPECT_TRUE(store.WriteBytesViaProvider("local", "", bytes));
  EXPECT_FALSE(store.ReadBytesViaProvider("..", "etc/passwd").Ok());
  EXPECT_FALSE(store.ReadBytesViaProvider("local", "missing.dsk").Ok());

  auto host = store.ReadHostFile((folder.Path() / "local/mydisks/game.nib").string());
  ASSERT_TRUE(host.Ok());
  EXPECT_EQ(*host, bytes);
  // A host file outside the user's folder is read too: the user chose it.
  TempFolder elsewhere;
  elsewhere.Put("x.dsk", {9});
  auto dropped = store.ReadHostFile((elsewhere.Path() / "x.dsk").string());
  ASSERT_TRUE(dropped.Ok());
  EXPECT_EQ(*dropped, std::vector<uint8_t>{9});
  EXPECT_FALSE(store.ReadHostFile((elsewhere.Path() / "missing.dsk").string()).Ok());
  // A folder is not a readable host file.
  EXPECT_FALSE(store.ReadHostFile(elsewhere.Path().string()).Ok());
}

}  // namespace
}  // namespace kestrodyn::hardware
