/*
 * Checks the zero page as a device: with emulation on, some cells read and change the text window,
 * cursor, attribute, prompt and hires page, while others remain plain stored words. Poke and Peek
 * go through the device, and host.Word looks at the stored word behind a cell, which tells a
 * hooked access from a plain one. Screen positions are counted in cells of an 80 by 48 grid, so
 * with the fixture's font a column or row number is doubled on its way to the text buffer.
 */
#include "core/hardware/apple2_zero_page.h"

#include <gtest/gtest.h>

#include <set>

#include "core/settings/settings.h"
#include "hardware/test_host.h"

namespace kestrodyn::hardware {
namespace {

using testing::SlotTest;

class ZeroPage : public SlotTest {
 protected:
  ZeroPage() {
    text().SetWindow(0, 0, 79, 47);
    text().Font = 5;  // 40 columns: characters two cells wide and two high
  }
  // The setting is global and outlives the fixture, so it is turned off for whichever test runs
  // next.
  ~ZeroPage() override { settings::SlotZPEmu[0] = false; }
  types::TextBuffer& text() { return *host.layers.HUD[0]->Control; }
  void Emulate(bool on) { settings::SlotZPEmu[0] = on; }
};

TEST_F(ZeroPage, PlainMemoryWhileEmulationIsOff) {
  for (int cell : {0x20, 0x24, 0x28, 0x4E, 0xDE, 0xE6, 0xFF}) {
    // Words are not cut to a byte: cell 0xFF gets 0x13F and has to give it back whole.
    host.Poke(cell, 0x40 + cell);
    EXPECT_EQ(host.Peek(cell), 0x40u + cell) << cell;
  }
  EXPECT_EQ(host.Word(0x24), 0x64u) << "the device's words are main RAM";
}

// The random-byte and pointer cells keep their words in main RAM, stored straight once found; a hooked cell never
// is: writing the cursor cell moves the cursor, reading the random cells gives new bytes while emulated.
TEST_F(ZeroPage, PlainCellsAreMainRAMWords) {
  Emulate(true);
  memory::DevicePage writes;
  const uint64_t bytes[2] = {0x12, 0x34};
  for (int turn = 0; turn < 2; turn++) mm->WriteDeviceWords(writes, 0, 0x4E, bytes, 2);
  EXPECT_NE(writes.words, nullptr);
  EXPECT_EQ(host.Word(0x4E), 0x12u);
  EXPECT_EQ(host.Word(0x4F), 0x34u);

  text().GotoXY(0, 0);
  const uint64_t column[1] = {7};
  // The page that was filled above is passed in again and must come back without words, or later
  // writes would go past the hook. Column 7 becomes cell 14.
  for (int turn = 0; turn < 2; turn++) mm->WriteDeviceWords(writes, 0, 0x24, column, 1);
  EXPECT_EQ(writes.words, nullptr);
  EXPECT_EQ(text().CX, 14) << "the cursor cell still moves the cursor";

  memory::DevicePage reads;
  host.SetWord(0x69, 0x01);
  host.SetWord(0x6A, 0x08);
  uint64_t vartab[2] = {};
  for (int turn = 0; turn < 2; turn++) mm->ReadDeviceWords(reads, 0, 0x69, vartab, 2);
  EXPECT_NE(reads.words, nullptr);
  // Low byte first: 0x01 + 256 * 0x08 = 0x801.
  EXPECT_EQ(vartab[0] + 256 * vartab[1], 0x801u);
  uint64_t random[2] = {};
  for (int turn = 0; turn < 2; turn++) mm->ReadDeviceWords(reads, 0, 0x4E, random, 2);
  EXPECT_EQ(reads.words, nullptr) << "the random cells are read hooks";
}

TEST_F(ZeroPage, WindowAndCursorCells) {
  Emulate(true);
  text().GotoXY(10, 6);
  EXPECT_EQ(host.Peek(0x24), 5u);
  EXPECT_EQ(host.Peek(0x25), 3u);
  host.Poke(0x24, 7);
  EXPECT_EQ(text().CX, 14);
  EXPECT_EQ(text().CY, 6);
  host.Poke(0x25, 10);
  EXPECT_EQ(text().CY, 20);

  // Column 2 puts the left edge at cell 4. The right edge would move from 79 to 83 and is held at
  // 79.
  host.Poke(0x20, 2);
  EXPECT_EQ(text().SX, 4);
  EXPECT_EQ(text().EX, 79) << "the right edge moves along, at most to 79";
  text().GotoXY(10, 6);
  // Reading subtracts the left edge: (10 - 4) / 2 = 3. Writing does not add it, so the 3 written
  // next lands on cell 6, not 10.
  EXPECT_EQ(host.Peek(0x24), 3u) << "relative to the window";
  host.Poke(0x24, 3);
  EXPECT_EQ(text().CX, 6) << "an absolute column";
  EXPECT_EQ(host.Peek(0x20), 2u);
  host.Poke(0x21, 20);
  // A width of 20 columns is 40 cells, so the window runs from 4 to 4 + 40 - 1 = 43.
  EXPECT_EQ(text().EX, 43);
  EXPECT_EQ(host.Peek(0x21), 20u);
  host.Poke(0x22, 3);
  host.Poke(0x23, 20);
  EXPECT_EQ(text().SY, 6);
  // The bottom cell holds the first row past the window: 20 * 2 - 1 = 39.
  EXPECT_EQ(text().EY, 39);
  EXPECT_EQ(host.Peek(0x22), 3u);
  EXPECT_EQ(host.Peek(0x23), 20u);
}

TEST_F(ZeroPage, TextLineAddress) {
  Emulate(true);
  struct Case {
    int row;
    uint64_t lo, hi;
  };
  for (const Case& c : {Case{0, 0x00, 0x04}, Case{16, 0x28, 0x04}, Case{2, 0x80, 0x04}, Case{46, 0xD0, 0x07}}) {
    text().GotoXY(0, c.row);
    EXPECT_EQ(host.Peek(0x28), c.lo) << c.row;
    EXPECT_EQ(host.Peek(0x29), c.hi) << c.row;
  }
}

TEST_F(ZeroPage, AttributePromptAndPageCells) {
  Emulate(true);
  EXPECT_EQ(host.Peek(0x32), 0xFFu);
  host.Poke(0x32, 0x3F);
  EXPECT_EQ(text().Attribute, types::AttrInverse);
  // This value leaves the attribute from the write before in place.
  host.Poke(0x32, 0x80);
  EXPECT_EQ(text().Attribute, types::AttrInverse);
  host.Poke(0x32, 0x7F);
  EXPECT_EQ(host.Peek(0x32), 0x7Fu);

  EXPECT_EQ(host.Peek(0x33), 0x5Du);
  host.Poke(0x33, 0xDD);
  EXPECT_EQ(host.prompt, "\u00DD");

  host.Poke(0xE6, 0x40);
  EXPECT_EQ(host.page, "HGR2");
  EXPECT_EQ(host.Peek(0xE6), 0x40u);
  // Neither 0x20 nor 0x40, so the page stays as it was.
  host.Poke(0xE6, 0x30);
  EXPECT_EQ(host.page, "HGR2");
  host.Poke(0xE6, 0x20);
  EXPECT_EQ(host.Peek(0xE6), 0x20u);
  host.page = "DHR1";
  EXPECT_EQ(host.Peek(0xE6), 0x20u);

  host.Poke(0xEA, 9);
  EXPECT_EQ(host.helpers.collisions, 9);
  EXPECT_EQ(host.Peek(0xEA), 9u);
}

TEST_F(ZeroPage, ComputedCellsAndStoredWords) {
  Emulate(true);
  std::set<uint64_t> seen;
  for (int i = 0; i < 64; i++) {
    const uint64_t v = host.Peek(i % 2 ? 0x4E : 0x4F);
    EXPECT_LT(v, 256u);
    seen.insert(v);
  }
  // The bound is far below 64, so that chance repeats among the random bytes don't fail the test.
  EXPECT_GT(seen.size(), 8u) << "a fresh byte at every read";
  host.Poke(0x4E, 0x11);
  EXPECT_EQ(host.Word(0x4E), 0x11u) << "stored, though not read back";

  host.Poke(0xDE, 0x99);
  EXPECT_EQ(host.Peek(0xDE), 0x99u);
  // The first read hands the value out and clears it.
  EXPECT_EQ(host.Peek(0xDE), 0u);

  Emulate(false);
  host.Poke(0x24, 0x55);
  Emulate(true);
  host.Poke(0x24, 2);
  Emulate(false);
  EXPECT_EQ(host.Peek(0x24), 0x55u) << "a hooked write leaves the stored word";
}

TEST_F(ZeroPage, AuxiliaryZeroPageReachesNoHook) {
  Emulate(true);
  text().GotoXY(10, 6);
  // Switches to the auxiliary zero page, whose words lie 0x10000 higher.
  host.Poke(0xC009, 0);
  host.Poke(0x24, 0x77);
  EXPECT_EQ(host.Peek(0x24), 0x77u);
  EXPECT_EQ(host.Word(0x10024), 0x77u);
}

}  // namespace
}  // namespace kestrodyn::hardware
