/*
 * Checks the helpers that split volume paths, a store that keeps its files under one host folder,
 * and the process-wide store that the free read and write functions use. The folder tests work in
 * a temporary directory, removed afterwards. The process-wide store is shared state, so its test
 * clears it first and again at the end.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "files/file_store.h"
#include "files/folder_file_store.h"

namespace kestrodyn::files {
namespace {

TEST(PathHelpers, SplitLikeTheFileLayer) {
  EXPECT_EQ(GetPath("/a/b/c"), "a/b");
  EXPECT_EQ(GetPath("name"), "");
  // The split is at the last slash, so a trailing slash leaves the whole text as the path and an
  // empty name.
  EXPECT_EQ(GetPath("/local/mydisks/"), "local/mydisks");
  EXPECT_EQ(GetFilename("/a/b/c.dsk"), "c.dsk");
  EXPECT_EQ(GetFilename("/a/b/"), "");
  EXPECT_EQ(GetExt("vol/dir/game.dsk"), "dsk");
  EXPECT_EQ(GetExt(".."), "");
  EXPECT_EQ(GetExt("noext"), "");
}

class Folder : public ::testing::Test {
 protected:
  Folder() {
    std::string templ = (std::filesystem::temp_directory_path() / "kestrodyn-files-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable buffer.
    root = mkdtemp(templ.data());
  }
  ~Folder() override {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  std::filesystem::path root;
};

TEST_F(Folder, KeepsEveryPathInsideItsFolder) {
  FolderFileStore store(root);
  const std::vector<uint8_t> bytes{1, 2, 3};
  // A returned Error is true on failure, so ASSERT_FALSE means the write worked.
  ASSERT_FALSE(store.WriteBytesViaProvider("/Local/MyDisks/", "Game.NIB", bytes));
  EXPECT_TRUE(std::filesystem::exists(root / "local/mydisks/game.nib"));
  auto back = store.ReadBytesViaProvider("local/mydisks", "game.nib");
  ASSERT_TRUE(back.Ok());
  EXPECT_EQ(*back, bytes);

  EXPECT_TRUE(store.WriteBytesViaProvider("local/../..", "x.nib", bytes));
  EXPECT_TRUE(store.WriteBytesViaProvider("local", "", bytes));
  EXPECT_FALSE(store.ReadBytesViaProvider("..", "etc/passwd").Ok());
  EXPECT_FALSE(store.ReadBytesViaProvider("local", "missing.dsk").Ok());
}

TEST_F(Folder, TheProcessWideStoreServesTheFreeFunctions) {
  SetFileStore(nullptr);
  EXPECT_EQ(WriteBytesViaProvider("local", "a.bin", std::vector<uint8_t>{1}).Text(), "no file store");
  EXPECT_FALSE(ReadBytesViaProvider("local", "a.bin").Ok());
  SetFileStore(std::make_shared<FolderFileStore>(root));
  ASSERT_FALSE(WriteBytesViaProvider("local", "a.bin", std::vector<uint8_t>{7}));
  EXPECT_EQ(*ReadBytesViaProvider("local", "a.bin"), std::vector<uint8_t>{7});
  SetFileStore(nullptr);
}

}  // namespace
}  // namespace kestrodyn::files
