/*
 * Checks a layer record that lives in memory words, where each getter and setter works on the
 * memory map directly and no copy is kept. The tests set fields through the record and read raw
 * words, or plant raw words and read fields, which pins both the encodings and the limits. Filling
 * a record from a LayerSpec depends on what is already there: a matching ID and format keeps the
 * running program's changes, while anything else takes the spec's values.
 */
#include "core/types/layer_record_mapped.h"

#include <gtest/gtest.h>

#include "core/memory/cells.h"
#include "core/memory/memory_map.h"
#include "core/types/layer_record.h"
#include "support/assert_ok.h"

namespace kestrodyn::types {
namespace {

constexpr int kLayerSlot = 4;
// The third descriptor, so a base wrongly taken as zero or as the first record would show.
constexpr int kBase = memory::cell::HUDLayerDescriptors + 2 * memory::cell::LayerDescriptorWords;

struct RecordTest : ::testing::Test {
  uint64_t Word(int w) const { return mm->R(int64_t{kLayerSlot} * memory::kSlotWords + kBase + w); }
  void SetWord(int w, uint64_t v) { mm->W(int64_t{kLayerSlot} * memory::kSlotWords + kBase + w, v); }

  std::unique_ptr<memory::MemoryMap> mm = memory::NewMemoryMap();
  LayerSpecMapped rec{mm.get(), kLayerSlot, kBase};
};

// Five blocks are one more than a record can hold, and the four-character ID can match itself on a
// reload.
LayerSpec TextSpec() {
  LayerSpec s;
  s.ID = "TEXT";
  s.Format = LayerFormat::VrimhalTextBuffer;
  s.Index = 2;
  s.Active = 1;
  s.Pos = {.X = 3, .Y = -2, .Z = 0};
  s.Width = 80;
  s.Height = 48;
  s.Bounds = {0, 0, 79, 47};
  for (int i = 0; i < 5; i++) s.Blocks.push_back({0x400 * (i + 1), 0x400});
  s.Palette.Add({1, 2, 3, 4, -3});
  s.Palette.Add({5, 6, 7, 8, 0});
  return s;
}

TEST_F(RecordTest, WordEncodings) {
  // Positions are stored with 0x8000 added, so -1 becomes 0x7FFF and 5 becomes 0x8005.
  rec.SetPos(-1, 0, 5);
  EXPECT_EQ(Word(22), 0x7FFFu);
  EXPECT_EQ(Word(23), 0x8000u);
  EXPECT_EQ(Word(24), 0x8005u);
  EXPECT_EQ(std::vector<int>({rec.GetPos().X, rec.GetPos().Y, rec.GetPos().Z}), (std::vector<int>{-1, 0, 5}));

  // An ID is four bytes in one word: shorter ones are padded with spaces, which GetID returns, and
  // longer ones are cut.
  rec.SetID("AB");
  EXPECT_EQ(Word(2), 0x41422020u);
  EXPECT_EQ(rec.GetID(), "AB  ");
  rec.SetID("NINELONGS");
  EXPECT_EQ(rec.GetID(), "NINE");
  // HasID answers as comparing GetID would, bytes from 0x80, zero bytes and bits past the four bytes included.
  for (uint64_t id : {uint64_t{0x4E494E45}, uint64_t{0x54E90041}, uint64_t{0}, uint64_t{0x14E494E45}}) {
    SetWord(2, id);
    for (const char* other : {"NINE", "NIN", "NINE ", ""}) EXPECT_EQ(rec.HasID(other), rec.GetID() == other);
    EXPECT_TRUE(rec.HasID(rec.GetID()));
  }
  rec.SetID("NINE");

  // Bits above a field's width are planted here and must be masked off on reading: 0x1FF gives
  // index 0xFF, and 0x12345 gives width 0x2345.
  SetWord(1, 0x1FF);
  rec.SetFormat(LayerFormat::VectorGraphicsBuffer);
  SetWord(6, 0x10F);
  EXPECT_EQ(rec.GetIndex(), 0xFF);
  EXPECT_EQ(rec.GetFormat(), LayerFormat::VectorGraphicsBuffer);
  EXPECT_EQ(rec.GetSubFormat(), LayerSubFormat::Voxels);
  SetWord(16, 0x12345);
  EXPECT_EQ(rec.GetWidth(), 0x2345);

  // Blocks 0 to 3 exist. Writing block 4 is ignored and must leave the width in word 16 alone;
  // reading outside the range gives zeros.
  rec.SetBlock(3, 7, 8);
  rec.SetBlock(4, 9, 9);
  EXPECT_EQ(rec.GetBlock(3), std::make_pair(uint64_t{7}, uint64_t{8}));
  EXPECT_EQ(rec.GetBlock(4), std::make_pair(uint64_t{0}, uint64_t{0}));
  EXPECT_EQ(rec.GetBlock(-1), std::make_pair(uint64_t{0}, uint64_t{0}));
  EXPECT_EQ(Word(16), 0x12345u);
}

TEST_F(RecordTest, Palette) {
  // Word 25 is the palette size and colour i takes words 26 + 2i and 27 + 2i. Colour 1 is
  // therefore at 28 (red, green, blue, alpha from the top byte down) and 29 (offset -3 stored as
  // 0x8000 - 3). Colour 2 is past the size and is dropped.
  ASSERT_OK(rec.SetPaletteSize(2));
  rec.SetPaletteColor(1, {1, 2, 3, 4, -3});
  rec.SetPaletteColor(2, {9, 9, 9, 9, 9});
  EXPECT_EQ(Word(28), 0x01020304u);
  EXPECT_EQ(Word(29), 0x7FFDu);
  EXPECT_EQ(Word(30), 0u);
  EXPECT_EQ(*rec.GetPaletteColor(1), (VideoColor{1, 2, 3, 4, -3}));
  EXPECT_FALSE(rec.GetPaletteColor(2).has_value());
  EXPECT_FALSE(rec.GetPaletteColor(-1).has_value());

  // SetPalette does not grow the palette: the size stays 2 and the third colour is left out.
  rec.SetPalette(VideoPalette({{7, 7, 7, 7, 7}, {8, 8, 8, 8, 8}, {9, 9, 9, 9, 9}}));
  EXPECT_EQ(rec.GetPaletteSize(), 2u);
  EXPECT_EQ(rec.GetPalette().Items, (std::vector<VideoColor>{{7, 7, 7, 7, 7}, {8, 8, 8, 8, 8}}));
  EXPECT_EQ(Word(30), 0u);
}

TEST_F(RecordTest, PaletteNeverReachesPastTheRecord) {
  const int64_t next = int64_t{kLayerSlot} * memory::kSlotWords + kBase + LayerSpecMapped::kWords;
  mm->W(next, 0x5555);
  // Pairs start at word 26, so 115 of them end at word 255, the last of the record. One more would
  // run into the next descriptor, whose first word is marked above.
  EXPECT_OK(rec.SetPaletteSize(115));
  EXPECT_EQ(rec.SetPaletteSize(116).Text(), "palette bigger than layer record");
  EXPECT_EQ(rec.GetPaletteSize(), 115u);
  rec.SetPaletteColor(114, {1, 1, 1, 1, 1});
  EXPECT_EQ(Word(255), 0x8001u);

  // A size word beyond the record, as a direct write may leave it, still
  // reaches no further than the last pair.
  SetWord(25, 1000);
  rec.SetPaletteColor(115, {2, 2, 2, 2, 2});
  EXPECT_EQ(mm->R(next), 0x5555u);
  EXPECT_FALSE(rec.GetPaletteColor(115).has_value());
  EXPECT_EQ(rec.GetPalette().Size(), 115);

  // The two colours of TextSpec plus 114 make 116, one too many. The ID and word 0 staying zero
  // show that the refusal comes before anything is written.
  LayerSpec big = TextSpec();
  for (int i = 0; i < 114; i++) big.Palette.Add({});
  EXPECT_EQ(big.Palette.Size(), 116);
  SetWord(0, 0);
  auto made = NewLayerSpecMapped(mm.get(), big, kLayerSlot, kBase);
  EXPECT_EQ(made.Err().Text(), "palette bigger than layer record");
  EXPECT_EQ(Word(2), 0u);
  EXPECT_EQ(Word(0), 0u);
  EXPECT_EQ(mm->R(next), 0x5555u);
}

TEST_F(RecordTest, PopulateFromSpec) {
  const LayerSpec spec = TextSpec();
  // Leftovers from an earlier use of the words: a sub-format, and an X of 16. Both must give way
  // to the spec's values.
  SetWord(6, 3);
  SetWord(22, 0x8010);
  // The base is passed as an address that includes the slot, and the record reduces it to the
  // offset within the slot.
  auto made = NewLayerSpecMapped(mm.get(), spec, kLayerSlot, int64_t{kLayerSlot} * memory::kSlotWords + kBase);
  ASSERT_OK(made);
  const LayerSpecMapped& r = **made;
  EXPECT_EQ(r.Base, kBase);
  EXPECT_EQ(r.GetID(), "TEXT");
  EXPECT_TRUE(r.GetActive());
  EXPECT_TRUE(r.GetDirty());
  // The count keeps the spec's five although only the first four blocks are stored.
  EXPECT_EQ(r.GetNumBlocks(), 5u);
  EXPECT_EQ(r.GetBlock(3), std::make_pair(uint64_t{0x1000}, uint64_t{0x400}));
  EXPECT_EQ(r.GetBase(), 0x400u);
  EXPECT_EQ(r.GetPaletteSize(), 2u);
  EXPECT_EQ(r.GetSubFormat(), LayerSubFormat::Apple40x24);
  // The header takes the profile's position: memory never written would read as -32768.
  EXPECT_EQ(std::vector<int>({r.GetPos().X, r.GetPos().Y, r.GetPos().Z}), (std::vector<int>{3, -2, 0}));
  EXPECT_EQ(r.String(),
            "Index: 2, Id: TEXT, Format: Vrimhal TextBuffer (@ $00400), SubFormat: 40x24 Apple, Type: 0, Active: "
            "true, Width: 80, Height: 48, Palette: 2 colors, Bounds(Top-Left: 0, 0, Bot-Right: 79, 47)");

  // A reload over the same ID and format keeps what the program changed.
  rec.SetActive(false);
  rec.SetWidth(40);
  rec.SetPos(7, 7, 7);
  rec.SetDirty(false);
  LayerSpec again = spec;
  again.Palette.Items[0] = {9, 9, 9, 9, 9};
  ASSERT_OK(rec.PopulateFromSpec(again));
  EXPECT_FALSE(rec.GetActive());
  EXPECT_EQ(rec.GetWidth(), 40);
  EXPECT_EQ(rec.GetPos().X, 7);
  EXPECT_EQ(rec.GetPaletteColor(0)->Red, 9);
  EXPECT_TRUE(rec.GetDirty());

  // An ID that is not four characters long never matches its record.
  LayerSpec shortID = spec;
  shortID.ID = "TXT";
  ASSERT_OK(rec.PopulateFromSpec(shortID));
  EXPECT_TRUE(rec.GetActive());
  EXPECT_EQ(rec.GetWidth(), 80);
  EXPECT_EQ(rec.GetPos().X, 3);

  // A layer the profile keeps hidden starts hidden.
  LayerSpec hidden = spec;
  hidden.ID = "MONI";
  hidden.Active = 0;
  ASSERT_OK(rec.PopulateFromSpec(hidden));
  EXPECT_FALSE(rec.GetActive());
}

TEST_F(RecordTest, UnchangedFlagsAreNotWritten) {
  int writes = 0;
  mm->SetCallback([&](int, int64_t, uint64_t) { writes++; }, kLayerSlot);
  // Any nonzero word counts as true, so setting true over 5 needs no write and the 5 survives.
  // These direct writes come after the callback is installed, so the expected zero relies on them
  // not reaching it.
  SetWord(3, 5);
  SetWord(0, 1);
  rec.SetActive(true);
  rec.SetDirty(true);
  EXPECT_EQ(writes, 0);
  EXPECT_EQ(Word(3), 5u);
  rec.SetActive(false);
  rec.SetDirty(false);
  EXPECT_EQ(writes, 2);
  EXPECT_EQ(Word(3), 0u);
}

}  // namespace
}  // namespace kestrodyn::types
