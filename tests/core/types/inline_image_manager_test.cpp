/*
 * Checks a table of up to ten inline images kept in the words of one memory slot, adding entries
 * through the manager and reading the raw words to pin the layout. The first word is the count;
 * the sources follow, 100 words apart and each ended by the code 13, with the character codes near
 * the table's end. The count decides what is in the table, so emptying it or storing a shorter
 * source leaves old words in place.
 */
#include "core/types/inline_image_manager.h"

#include <gtest/gtest.h>

#include "base/console.h"
#include "core/memory/cells.h"
#include "core/memory/memory_map.h"
#include "support/assert_ok.h"

namespace kestrodyn::types {
namespace {

constexpr int kSlot = 1;

struct InlineImageTest : ::testing::Test {
  uint64_t Word(int off) const { return mm->R(int64_t{kSlot} * memory::kSlotWords + off); }

  // The manager below is built from mm.get(), so mm must stay declared before it.
  std::unique_ptr<memory::MemoryMap> mm = memory::NewMemoryMap();
  InlineImageManager images{kSlot, mm.get()};
};

TEST_F(InlineImageTest, AddAndRead) {
  ASSERT_OK(images.Add('A', "/img/a.png"));
  ASSERT_OK(images.Add(0x441, "b\u00e9"));
  EXPECT_EQ(images.Count(), 2u);
  EXPECT_EQ(Word(memory::cell::InlineImageTableEnd - 8), 0x441u);
  // The second source starts at word 101 and takes one word for each character, not each UTF-8
  // byte: two letters, then the 13 at word 103.
  EXPECT_EQ(Word(memory::cell::InlineImageTable + 101 + 2), 13u);

  ConsoleCapture out;
  EXPECT_EQ(images.GetImage(1), std::make_pair(0x441, std::string("b\u00e9")));
  EXPECT_EQ(images.GetImage(2), std::make_pair(0, std::string()));
  EXPECT_EQ(out.Output(), "") << "a diagnostic for -verbose only";
}

TEST_F(InlineImageTest, TableLimits) {
  for (int i = 0; i < 10; i++) ASSERT_OK(images.Add('a' + i, "s"));
  EXPECT_EQ(images.Count(), 10u);
  // A full table drops the eleventh image but still reports success.
  EXPECT_OK(images.Add('z', "ignored"));
  EXPECT_EQ(images.Count(), 10u);

  // A count that memory says is larger still reads only the ten entries.
  mm->W(int64_t{kSlot} * memory::kSlotWords + memory::cell::InlineImageTable, 1000000);
  ConsoleCapture out;
  EXPECT_EQ(images.GetMap().size(), 10u);
  EXPECT_EQ(images.GetImage(10).first, 0);
}

TEST_F(InlineImageTest, SourceLengths) {
  const std::string longest(99, 'x');
  // 99 characters and the closing 13 fill words 1 to 100, right up to the next source.
  ASSERT_OK(images.Add('A', longest));
  ConsoleCapture out;
  EXPECT_EQ(images.GetImage(0).second, longest);
  EXPECT_EQ(Word(memory::cell::InlineImageTable + 100), 13u);

  // One character more does not fit: refused, nothing written.
  images.Empty();
  EXPECT_EQ(images.Add('B', std::string(100, 'y')).Text(), "image source too long");
  EXPECT_EQ(images.Count(), 0u);
  EXPECT_EQ(Word(memory::cell::InlineImageTable + 1), 'x');

  // A new short source over a longer old one ends at its own return.
  ASSERT_OK(images.Add('C', "ab"));
  EXPECT_EQ(images.GetImage(0), std::make_pair(int{'C'}, std::string("ab")));
  EXPECT_EQ(Word(memory::cell::InlineImageTable + 4), 'x');
}

TEST_F(InlineImageTest, MapKeepsTheLaterSourceOfACharacter) {
  images.Add('Q', "first");
  images.Add('R', "other");
  images.Add('Q', "second");
  ConsoleCapture out;
  const std::map<int, std::string> m = images.GetMap();
  EXPECT_EQ(m, (std::map<int, std::string>{{'Q', "second"}, {'R', "other"}}));
}

}  // namespace
}  // namespace kestrodyn::types
