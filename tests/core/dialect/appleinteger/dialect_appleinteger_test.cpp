// The Integer BASIC dialect object: its settings, the screen set-up on entry and the error report.
#include "core/dialect/appleinteger/dialect_appleinteger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "appleinteger_fixture.h"
#include "core/dialect/core_function.h"
#include "core/interfaces/commander.h"
#include "core/dialect/reported.h"
#include "core/memory/cells.h"

namespace kestrodyn::appleinteger::testing {
namespace {

// The counts of 59 commands and 8 functions are exact, so adding or dropping a keyword means
// changing them here. Each registered word must also be a key of TokenMapping; "or", "and" and
// "not" are looked up by name on top of that.
TEST(DialectAppleIntegerSettings, NewDialectHasItsSettingsAndEveryKeyNumbered) {
  auto d = NewDialectAppleInteger();
  EXPECT_EQ(d->ShortName, "int");
  EXPECT_EQ(d->LongName, "Integer BASIC");
  EXPECT_EQ(d->Title, "INTEGER");
  EXPECT_EQ(d->VarSuffixes, "%$");
  EXPECT_EQ(d->DefaultCost, 1250000);
  EXPECT_EQ(d->Throttle, 100.0f);
  EXPECT_EQ(d->IPS, -1);
  EXPECT_TRUE(d->UpperOnly);
  EXPECT_EQ(d->ArrayDimDefault, 10);
  EXPECT_EQ(d->ArrayDimMax, 65535);
  EXPECT_EQ(d->lastLineNumber, 0);
  ASSERT_NE(d->ImpliedAssign, nullptr);
  EXPECT_EQ(d->Commands.Content.size(), 59u);
  EXPECT_EQ(d->Functions.Content.size(), 8u);
  for (const auto& [key, command] : d->Commands.Content) EXPECT_TRUE(d->TokenMapping.contains(key)) << key;
  for (const auto& [key, function] : d->Functions.Content) EXPECT_TRUE(d->TokenMapping.contains(key)) << key;
  for (const char* word : {"or", "and", "not"}) EXPECT_TRUE(d->TokenMapping.contains(word)) << word;
}

TEST_F(AppleIntegerTest, InitVDUWritesTheBannerAndPostsTheCameraReset) {
  // The mailbox cell is read and written through the memory map, so its address is absolute: the
  // base of slot 0 plus the cell's offset.
  const int64_t mailbox = memory::MemoryMap::MEMBASE(0) + memory::cell::CameraMailbox;
  // Only the banner depends on promptonly: with true the text on row 0 stays. The prompt, cell 228
  // and the mailbox value are set on both passes.
  for (const bool promptonly : {false, true}) {
    Home();
    apple2helpers::PutStr(ent(), "KEEP");
    // Cell 228 and the mailbox are cleared on each pass, or the second would succeed on values
    // left by the first.
    ent().SetMemory(int64_t{228}, 0);
    mm->WriteGlobal(mailbox, 0);
    dialect->InitVDU(ent(), promptonly);
    EXPECT_EQ(ent().GetPrompt(), ">");
    EXPECT_EQ(Peek(228), 255u);
    EXPECT_EQ(mm->ReadGlobal(mailbox), 11u);
    EXPECT_EQ(Row(0), promptonly ? "KEEP" : "Integer BASIC (GAME BASIC)") << promptonly;
  }
}

TEST_F(AppleIntegerTest, ErrorReportFlashesRedWhileTheBeepSounds) {
  mm->SetBGColor(1, 2, 3, 4);
  std::tuple<uint8_t, uint8_t, uint8_t, uint8_t> during{};
  // The red background exists only while the report sleeps, as HandleException puts the old colour
  // back before it returns. Reading it from inside the sleep hook is how the test gets to see it.
  clock.onSleep = [&] { during = mm->GetBGColor(); };
  // This leaves the cursor in the middle of row 0, so the report has to move to row 1 by itself.
  apple2helpers::PutStr(ent(), "AB");
  ent().SetState(types::EntityState::STOPPED);
  dialect->HandleException(ent(), Error("lower case"));
  clock.onSleep = nullptr;
  EXPECT_EQ(during, std::make_tuple(255, 0, 0, 255));
  EXPECT_EQ(mm->GetBGColor(), std::make_tuple(1, 2, 3, 4));
  // On a line of its own, in capitals, with nothing halted outside a run.
  EXPECT_EQ(Row(0), "AB");
  EXPECT_EQ(Row(1), "*** LOWER CASE");
  EXPECT_EQ(ent().GetState(), types::EntityState::STOPPED);
  EXPECT_EQ(apple2helpers::GetCursorX(ent()), 0);
}

TEST_F(AppleIntegerTest, AnErrorInARunFlashesRedAndNamesItsLine) {
  mm->SetBGColor(1, 2, 3, 4);
  Type("10 X=5/0");
  // A run may sleep more than once, so every colour seen is kept and red is searched for among
  // them instead of being compared with the last one.
  std::vector<std::tuple<uint8_t, uint8_t, uint8_t, uint8_t>> seen;
  clock.onSleep = [&] { seen.push_back(mm->GetBGColor()); };
  Home();
  Type("RUN");
  clock.onSleep = nullptr;
  EXPECT_EQ(Row(0), "*** >32767 ERROR at line 10");
  EXPECT_NE(std::find(seen.begin(), seen.end(), std::make_tuple(255, 0, 0, 255)), seen.end());
  EXPECT_EQ(mm->GetBGColor(), std::make_tuple(1, 2, 3, 4));
}

// An error of the Reported kind stands for one whose text is already on the screen, so
// HandleException must print nothing for it.
TEST_F(AppleIntegerTest, ErrorAlreadyShownIsNotShownAgain) {
  dialect->HandleException(ent(), dialect::Reported());
  EXPECT_EQ(Row(0), "");
}

}  // namespace
}  // namespace kestrodyn::appleinteger::testing
