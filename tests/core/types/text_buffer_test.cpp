/*
 * Checks how TextBuffer keeps its state in the words of a mapped block: the cell arrangements, the
 * control words for cursor, font, colours and flags, and saved states. Tests act through the
 * buffer and read the words back through the memory map, or set a word and watch what an operation
 * makes of it. A second buffer built over the same block shows that those words are enough to
 * carry on from.
 */
#include "core/types/text_buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "test_support.h"

namespace kestrodyn::types {
namespace {

using testing::TextScreen;

TEST(TextBufferTest, CellArrangements) {
  TextScreen linear(0, true);
  // Linear cells run row by row: 47 * 80 + 79 = 3839.
  linear.tb->PutValueXY(79, 47, 0x1234);
  EXPECT_EQ(linear.Word(3839), 0x1234u);

  TextScreen apple(0, false);
  struct Case {
    int x, y, word;
  } cases[] = {{0, 0, 0}, {1, 0, 1024}, {0, 1, 2048}, {1, 1, 3072}, {2, 2, 129}, {79, 47, 4087}, {0, 16, 40}};
  // Odd columns add 1024 and odd rows 2048. Within a page, with r = y / 2, the word is 128 * (r %
  // 8) + 40 * (r / 8) + x / 2. For (79, 47), r is 23, so 896 + 80 + 39 + 1024 + 2048 = 4087.
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.x) + "," + std::to_string(k.y));
    EXPECT_EQ(TextBuffer::GetOffsetXY(k.x, k.y), k.word);
    apple.tb->PutValueXY(k.x, k.y, 0x77);
    EXPECT_EQ(apple.Word(k.word), 0x77u);
  }
  // Switching exchanges the pages of even and odd columns for cell access, while the static
  // GetOffsetXY knows no buffer and keeps giving the unswitched word.
  apple.tb->SwitchedInterleave();
  apple.tb->PutValueXY(0, 0, 0x55);
  apple.tb->PutValueXY(1, 0, 0x66);
  EXPECT_EQ(apple.Word(1024), 0x55u);
  EXPECT_EQ(apple.Word(0), 0x66u);
  EXPECT_EQ(TextBuffer::GetOffsetXY(1, 0), 1024);
  EXPECT_EQ(apple.Word(TextBuffer::kFlags) & TextBuffer::kInterleaveSwap, TextBuffer::kInterleaveSwap);
}

TEST(TextBufferTest, FontSizes) {
  TextScreen s;
  struct Case {
    TextSize font;
    int w, h;
  } cases[] = {{0, 1, 1}, {1, 1, 2}, {5, 2, 2}, {7, 2, 8}, {10, 4, 4}, {15, 8, 8}, {16, 1, 1}};
  // The low two bits of the font give the height as a power of two, the next two the width: 7 is
  // 0111, so 2 wide and 8 high. Higher bits do not count, so 16 equals 0.
  for (const Case& k : cases) {
    s.tb->Font = k.font;
    EXPECT_EQ(s.tb->FontW(), k.w) << k.font;
    EXPECT_EQ(s.tb->FontH(), k.h) << k.font;
  }
}

TEST(TextBufferTest, ColdStartClearsAndWarmStartAdopts) {
  TextScreen cold(5, true);
  const TextBuffer& tb = *cold.tb;
  EXPECT_EQ(testing::Dump(tb, 0, 0, 5, 1), (testing::Screen{" . . .", "......"}));
  EXPECT_EQ(cold.Word(TextBuffer::kFlags), TextBuffer::kCopyAllowed | TextBuffer::kRefresh);
  ASSERT_EQ(tb.Windows.count("DEFAULT"), 1u);
  EXPECT_EQ(tb.Windows.at("DEFAULT").EX, 79);
  // The font is in the low byte and the foreground colour starts at bit 8.
  EXPECT_EQ(cold.Word(TextBuffer::kFontColors), 5u | 15u << 8);

  // A warm buffer over the same block takes over cursor, window, font,
  // colours and flags and leaves the cells alone.
  cold.tb->SetWindow(2, 3, 40, 20);
  cold.tb->CX = 7;
  cold.tb->CY = -2;
  cold.tb->FGColor = 200;
  cold.tb->BGColor = 0x1234;
  cold.tb->Font = 9;
  // The warm buffer shares only the region with this one, so the values assigned above must be in
  // its words by then. The row of -2 checks that the sign survives unsigned words.
  cold.tb->Repos();
  cold.tb->AltChars();
  cold.tb->PutValueXY(1, 1, 0x99);
  WarmStart = true;
  auto warm = NewTextBufferMapped(true, testing::kTextBase, 0, *cold.region, nullptr);
  // The flag is global and would make later buffers adopt their blocks instead of clearing them.
  WarmStart = false;
  EXPECT_EQ(warm->GetValueXY(1, 1), 0x99u);
  EXPECT_EQ(std::tie(warm->CX, warm->CY, warm->SX, warm->SY, warm->EX, warm->EY),
            std::make_tuple(7, -2, 2, 3, 40, 20));
  EXPECT_EQ(warm->Font, 9u);
  EXPECT_EQ(warm->FGColor, 200u);
  EXPECT_EQ(warm->BGColor, 0x1234u);
  EXPECT_TRUE(warm->UseAlt);
  ASSERT_EQ(warm->Windows.count("DEFAULT"), 1u) << "the whole grid is there to go back to";
  EXPECT_EQ(warm->Windows.at("DEFAULT").EY, 47);
}

TEST(TextBufferTest, FlagOperationsKeepOnlyTheLowBits) {
  TextScreen s;
  int writes = 0;
  s.mm->SetCallback([&](int, int64_t, uint64_t) { writes++; }, testing::kSlot);
  struct Case {
    void (TextBuffer::*op)();
    uint64_t before, after;
  } cases[] = {
      {&TextBuffer::HideCursor, 0x280, 0x080},  {&TextBuffer::ShowCursor, 0x3FF, 0x17F},
      {&TextBuffer::FullRefresh, 0xE10, 0x110}, {&TextBuffer::AltChars, 0x200, 0x040},
      {&TextBuffer::NormalChars, 0x1FF, 0x1BF}, {&TextBuffer::CopyOn, 0x0, 0x010},
      {&TextBuffer::CopyOff, 0x1FF, 0x1EF},     {&TextBuffer::SwitchedInterleave, 0x400, 0x020},
      {&TextBuffer::NormalInterleave, 0x1FF, 0x1DF},
  };
  // Each operation drops everything above bit 8: ShowCursor turns 0x3FF into 0x1FF and then clears
  // 0x80, giving 0x17F.
  for (const Case& k : cases) {
    s.SetWord(TextBuffer::kFlags, k.before);
    (s.tb.get()->*k.op)();
    EXPECT_EQ(s.Word(TextBuffer::kFlags), k.after) << k.before;
  }
  // An unchanged hidden or shown cursor costs no write.
  s.SetWord(TextBuffer::kFlags, 0x180);
  // Reset after SetWord, so that only writes made by the operation count.
  writes = 0;
  s.tb->HideCursor();
  EXPECT_EQ(writes, 0);
  s.SetWord(TextBuffer::kFlags, 0x17F);
  writes = 0;
  s.tb->ShowCursor();
  EXPECT_EQ(writes, 0);
  s.tb->HideCursor();
  EXPECT_EQ(writes, 1);
}

TEST(TextBufferTest, SavedStates) {
  TextScreen s;
  s.SetWord(TextBuffer::kFlags, 0);
  // With no saved state this must leave the flags alone.
  s.tb->RestoreState();
  EXPECT_EQ(s.Word(TextBuffer::kFlags), 0u);

  s.tb->PutStr("HELLO");
  s.tb->SaveState();
  s.tb->ClearScreen();
  s.tb->PutStr("X");
  // Starting from 0 shows that the refresh flag comes from RestoreState itself.
  s.SetWord(TextBuffer::kFlags, 0);
  s.tb->RestoreState();
  EXPECT_EQ(testing::Dump(*s.tb, 0, 0, 5, 0), (testing::Screen{"HELLO "}));
  EXPECT_EQ(s.tb->CX, 5);
  EXPECT_EQ(s.Word(TextBuffer::kFlags), TextBuffer::kRefresh);
  EXPECT_TRUE(s.tb->States.empty());

  s.tb->Empty();
  for (int i = 0; i < TextBuffer::kWords; i++) ASSERT_EQ(s.Word(i), 0u) << i;
}

TEST(TextBufferTest, ReposPublishesAndCallsTheChangeHandler) {
  TextScreen s;
  int changes = 0, checks = 0;
  s.tb->OnTBChange = [&](TextBuffer&) { changes++; };
  s.tb->OnTBCheck = [&](TextBuffer&) { checks++; };
  s.tb->GotoXY(12, 34);
  // CheckState calls only the check handler; the one change counted comes from GotoXY.
  s.tb->CheckState();
  EXPECT_EQ(s.Word(TextBuffer::kCursorX), 12u);
  EXPECT_EQ(s.Word(TextBuffer::kCursorY), 34u);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(checks, 1);
}

}  // namespace
}  // namespace kestrodyn::types
