// The Applesoft dialect object: its settings, the start-up banner and the screen operations.
#include <gtest/gtest.h>

#include "applesoft_fixture.h"
#include "core/interpreter/dialect_registry.h"
#include "core/memory/cells.h"
#include "support/assert_ok.h"

namespace kestrodyn::applesoft::testing {
namespace {

// Checks a fresh Applesoft dialect for its fixed settings, then works its screen operations
// through an interpreter in 40 columns. The screen tests place the cursor or fill memory cells
// first, call the dialect, and read rows, cursor and cells back. Two units are in play: the
// dialect counts in characters, while apple2helpers counts in the finest cells, and at 40 columns
// one character spans two cells each way.
TEST(DialectApplesoft, Settings) {
  auto d = NewDialectApplesoft();
  EXPECT_EQ(d->GetShortName(), "fp");
  EXPECT_EQ(d->GetLongName(), "Floating Point BASIC");
  EXPECT_EQ(d->GetTitle(), "Applesoft");
  EXPECT_EQ(d->GetIPS(), -1);
  EXPECT_EQ(d->GetDefaultCost(), 1250000);
  EXPECT_EQ(d->GetArrayDimDefault(), 10);
  EXPECT_EQ(d->GetArrayDimMax(), 65535);
  EXPECT_EQ(d->GetMaxVariableLength(), 2);
  EXPECT_FALSE(d->IsUpperOnly());
  EXPECT_EQ(d->VarSuffixes, "%$&#");
  EXPECT_TRUE(d->ReverseCase);
  EXPECT_EQ(d->Logicals.size(), 3u);
  EXPECT_EQ(d->lastLineNumber, 0);
  EXPECT_EQ(d->Throttle, 100.0f);
  // A speed of 0 is ignored and the old one stays, while 200 is taken.
  d->SetThrottle(0);
  EXPECT_EQ(d->Throttle, 100.0f);
  d->SetThrottle(200);
  EXPECT_EQ(d->Throttle, 200.0f);
}

// The text screen at 40 columns, as the machine starts.
class ScreenTest : public ApplesoftTest {
 protected:
  // The call of ent() starts the interpreter, whose start-up sets up the screen, so the 40 columns
  // have to be chosen after it.
  ScreenTest() { apple2helpers::TEXT40(ent()); }
};

TEST_F(ScreenTest, BootingFpShowsTheBanner) {
  // Bootstrap finds a dialect by its short name, so "fp" has to be registered first; the null
  // factory after the boot takes the entry out again for later tests.
  interpreter::RegisterDialect("fp", [] { return NewDialectApplesoft(); });
  // This cell, cell 228 and the mailbox are set to 0 first, so the values checked at the end must
  // have been written by the boot.
  ent().SetMemory(int64_t{103}, 0);
  ent().SetMemory(int64_t{228}, 0);
  const int slot = static_cast<int>(ent().GetMemIndex());
  mm->WriteGlobal(memory::MemoryMap::MEMBASE(slot) + memory::cell::CameraMailbox, 0);
  ASSERT_OK(ent().Bootstrap("fp", false));
  interpreter::RegisterDialect("fp", nullptr);

  EXPECT_EQ(ent().GetDialect()->GetTitle(), "Applesoft");
  EXPECT_EQ(Row(0), "");
  EXPECT_EQ(Row(1), "Floating Point BASIC");
  EXPECT_EQ(Row(2), "_  ^_^  _");
  EXPECT_EQ(Row(3), " \\('_')/");
  EXPECT_EQ(ent().GetDialect()->GetCursorX(ent()), 0);
  // The banner fills rows 1 to 3 below an empty row, which leaves the cursor at the start of row
  // 4.
  EXPECT_EQ(ent().GetDialect()->GetCursorY(ent()), 4);
  EXPECT_EQ(ent().GetPrompt(), "]");
  EXPECT_EQ(ent().GetTabWidth(), 16);
  // Low byte first, the two cells hold 8 * 256 + 1 = 2049.
  EXPECT_EQ(Peek(0x67), 1u);
  EXPECT_EQ(Peek(0x68), 8u);
  EXPECT_EQ(Peek(228), 255u);
  EXPECT_EQ(mm->ReadGlobal(memory::MemoryMap::MEMBASE(slot) + memory::cell::CameraMailbox), 11u);
}

TEST_F(ScreenTest, PromptOnlyLeavesTheScreen) {
  dialect->SetCursorX(ent(), 3);
  dialect->SetCursorY(ent(), 7);
  dialect->PutStr(ent(), "KEEP");
  ent().SetPrompt(">");
  ent().SetMemory(int64_t{104}, 0);
  // With true, InitVDU sets the prompt and the memory cells again but neither clears the screen
  // nor moves the cursor, which stays at 7, after the three blanks and four letters.
  dialect->InitVDU(ent(), true);
  EXPECT_EQ(Row(7), "   KEEP");
  EXPECT_EQ(dialect->GetCursorX(ent()), 7);
  EXPECT_EQ(ent().GetPrompt(), "]");
  EXPECT_EQ(Peek(0x68), 8u);
}

TEST_F(ScreenTest, CursorInCharactersOfTheTextSize) {
  dialect->SetCursorX(ent(), 5);
  EXPECT_EQ(apple2helpers::GetCursorX(ent()), 10);
  EXPECT_EQ(dialect->GetCursorX(ent()), 5);
  // An odd cell lies in the middle of a character and is rounded down: 11 / 2 gives column 5.
  apple2helpers::SetCursorX(ent(), 11);
  EXPECT_EQ(dialect->GetCursorX(ent()), 5);
  dialect->SetCursorY(ent(), 3);
  EXPECT_EQ(apple2helpers::GetCursorY(ent()), 6);
  EXPECT_EQ(dialect->GetColumns(ent()), 40);
  EXPECT_EQ(dialect->GetRows(ent()), 24);

  apple2helpers::TEXT80(ent());
  dialect->SetCursorX(ent(), 5);
  // At 80 columns a character is one cell wide, so both counts agree.
  EXPECT_EQ(apple2helpers::GetCursorX(ent()), 5);
  EXPECT_EQ(dialect->GetCursorX(ent()), 5);
}

TEST_F(ScreenTest, ReposAndOutput) {
  ent().SetMemory(int64_t{36}, 4);
  ent().SetMemory(int64_t{37}, 2);
  // Repos takes the cursor from cells 36 and 37 as they stand: 4 and 2 are cells, not characters,
  // and are not doubled at 40 columns.
  dialect->Repos(ent());
  EXPECT_EQ(apple2helpers::GetCursorX(ent()), 4);
  EXPECT_EQ(apple2helpers::GetCursorY(ent()), 2);

  apple2helpers::Gotoxy(ent(), 0, 0);
  dialect->RealPut(ent(), U'A');
  // The return goes back to the left edge and the line feed moves down, so B lands at the start of
  // row 1; with the line feed alone it would stand one column in.
  dialect->RealPut(ent(), 13);
  dialect->RealPut(ent(), 10);
  dialect->RealPut(ent(), U'B');
  EXPECT_EQ(Row(0), "A");
  EXPECT_EQ(Row(1), "B");
  dialect->Backspace(ent());
  dialect->HomeLeft(ent());
  EXPECT_EQ(dialect->GetCursorX(ent()), 0);
}

}  // namespace
}  // namespace kestrodyn::applesoft::testing
