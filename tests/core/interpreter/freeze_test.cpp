/*
 * Checks saving an interpreter's memory slot as an image and restoring it, both as a byte vector
 * and through a file. FreezeBytes and ThawBytesNoPost do the plain copy; ThawBytes adds the
 * profile reload and the dialect's PostThaw, and Freeze calls PreFreeze. The tests change words
 * between freeze and thaw and then look at which of them come back.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "interpreter/fixture.h"
#include "core/types/layer_record_mapped.h"
#include "support/assert_ok.h"
#include "utils/files.h"

namespace kestrodyn::interpreter::testing {
namespace {

class FreezeDialect final : public TestDialect {
 public:
  void PreFreeze(interfaces::Interpretable&) override { preFreezes++; }
  void PostThaw(interfaces::Interpretable&) override { postThaws++; }
  int preFreezes = 0, postThaws = 0;
};

class FreezeTest : public InterpreterFixture {
 protected:
  void SetUp() override {
    fd = std::make_shared<FreezeDialect>();
    ent = Make(0, fd);
    ASSERT_TRUE(ent);
  }
  // Reads slot 0, the one ent is made for, straight from the memory map, so the checks do not go
  // through the interpreter.
  uint64_t Word(int off) { return mm->ReadInterpreterMemorySilent(0, off); }
  void Put(int off, uint64_t v) { mm->WriteInterpreterMemorySilent(0, off, v); }

  std::shared_ptr<FreezeDialect> fd;
  std::shared_ptr<Interpreter> ent;
};

// In bytes: 0x100000 words of 8 bytes each.
constexpr size_t kImage = 0x800000;

TEST_F(FreezeTest, ImageIsEveryWordBigEndianAndThawKeepsTheViewersCells) {
  Put(0, 0x0102030405060708);
  Put(0x300, 0xAB);
  auto image = ent->FreezeBytes();
  ASSERT_OK(image);
  ASSERT_EQ(image->size(), kImage);
  EXPECT_EQ(std::vector<uint8_t>(image->begin(), image->begin() + 8),
            (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));

  // Change memory, the camera record, view cell and tint after the freeze.
  Put(0x300, 0xCD);
  Put(0xFA0D1, 77);
  Put(0xFA23A, 3);
  Put(0xB9B47, 2);
  Put(0xFA23B, 9);  // just past the camera cells: restored
  // Cleared first, so that a layer found dirty afterwards must have been marked by the thaw.
  for (const auto& l : ent->GetGFXLayerSet()) l->SetDirty(false);

  ASSERT_OK(ent->ThawBytesNoPost(*image));
  EXPECT_EQ(Word(0x300), 0xABu);
  EXPECT_EQ(Word(0xFA0D1), 77u);
  EXPECT_EQ(Word(0xFA23A), 3u);
  EXPECT_EQ(Word(0xB9B47), 2u);
  EXPECT_NE(Word(0xFA23B), 9u);
  for (const auto& l : ent->GetGFXLayerSet()) EXPECT_TRUE(l->GetDirty());
  EXPECT_EQ(fd->postThaws, 0);
}

TEST_F(FreezeTest, ShortImageWritesWholeWordsOnlyAndIsAnError) {
  Put(0, 5);
  Put(1, 6);
  Put(2, 7);
  for (const auto& l : ent->GetGFXLayerSet()) l->SetDirty(false);
  // Two words and three stray bytes.
  std::vector<uint8_t> image(19, 0);
  // Big-endian words end in their lowest byte, so byte 7 makes word 0 equal 0x11 and byte 15 makes
  // word 1 equal 0x22. Byte 16 would start word 2, which must keep its 7 because that word is
  // incomplete.
  image[7] = 0x11;
  image[15] = 0x22;
  image[16] = 0xFF;
  EXPECT_TRUE(ent->ThawBytesNoPost(image));
  EXPECT_EQ(Word(0), 0x11u);
  EXPECT_EQ(Word(1), 0x22u);
  EXPECT_EQ(Word(2), 7u);
  for (const auto& l : ent->GetGFXLayerSet()) EXPECT_FALSE(l->GetDirty());
  // The profile named in memory is reloaded and the dialect rebuilds all the same.
  ent->SetSpec("marker");
  EXPECT_TRUE(ent->ThawBytes(image));
  EXPECT_EQ(fd->postThaws, 1);
  EXPECT_EQ(ent->GetSpec(), "apple2.yaml");
}

TEST_F(FreezeTest, NoProfileNameNoReload) {
  auto image = ent->FreezeBytes();
  ASSERT_OK(image);
  // Clears the 64 bytes of words 0x1FFF8 to 0x1FFFF, where the image keeps the profile name. The
  // thaw then finds no name, and the spec stays "marker".
  for (size_t b = 0x1FFF8 * 8; b < 0x20000 * 8; b++) (*image)[b] = 0;
  ent->SetSpec("marker");
  ASSERT_OK(ent->ThawBytes(*image));
  EXPECT_EQ(ent->GetSpec(), "marker");
  EXPECT_EQ(fd->postThaws, 1);
}

TEST_F(FreezeTest, FileRoundTripAndRefusals) {
  const std::string path = ::testing::TempDir() + "/slot.img";
  Put(0x4000, 0x1234);
  ASSERT_OK(ent->Freeze(path));
  EXPECT_EQ(fd->preFreezes, 1);
  EXPECT_EQ(std::filesystem::file_size(path), kImage);
  // Overwritten first, so that the 0x1234 below has to come from the file.
  Put(0x4000, 0);
  ASSERT_OK(ent->Thaw(path));
  EXPECT_EQ(Word(0x4000), 0x1234u);

  EXPECT_TRUE(ent->Thaw(::testing::TempDir() + "/missing.img"));
  // Larger than any slot image: refused before anything is written.
  std::vector<uint8_t> big(kImage + 8, 0);
  ASSERT_OK(utils::WriteBinaryFile(path, big));
  EXPECT_TRUE(ent->Thaw(path));
  // The big file is all zeros, so a partial restore would have cleared this word.
  EXPECT_EQ(Word(0x4000), 0x1234u);
  // Into a folder that does not exist: an error, not a cut file.
  EXPECT_TRUE(ent->Freeze(::testing::TempDir() + "/no/such/dir/slot.img"));
  std::remove(path.c_str());
}

TEST_F(FreezeTest, ChildAnswersForItsParent) {
  auto child = Make(0, fd);
  ASSERT_TRUE(child);
  ent->SetChild(child);
  Put(0x10, 42);
  auto a = ent->FreezeBytes();
  auto b = child->FreezeBytes();
  ASSERT_TRUE(a.Ok() && b.Ok());
  // Whole images are compared, so a single differing word would show.
  EXPECT_EQ(*a, *b);
  ent->SetChild(nullptr);
}

}  // namespace
}  // namespace kestrodyn::interpreter::testing
