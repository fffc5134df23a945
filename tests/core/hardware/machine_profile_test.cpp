/*
 * Reads machine profiles and checks the resulting descriptions without building a machine from
 * them. The built-in profiles are compared with tables of areas, regions and layers, while small
 * inline documents pin down how keys and numbers are parsed. Other tests cover the errors that are
 * returned, the reuse of an already parsed profile, and how LoadData cuts a range out of an asset.
 * Tests that need known asset contents install their own reader for the time they run.
 */
#include "core/hardware/machine_profile.h"

#include <gtest/gtest.h>

#include "hardware/test_host.h"
#include "support/assert_ok.h"

namespace kestrodyn::hardware {
namespace {

using testing::TestRomByte;

TEST(MachineSpec, BuiltInProfilesHaveTheirAreasComponentsAndLayers) {
  struct Case {
    const char* file;
    const char* name;
    const char* id;
    size_t components;
    std::vector<std::string> layers;
  };
  const Case cases[] = {
      {"apple2.yaml", "Apple II System", "apple2", 2,
       {"TEXT", "TXT2", "MONI", "OOSD", "LOGR", "DLGR", "HGR1", "HGR2", "VCTR", "DHR1", "DHR2", "XGR1", "XGR2"}},
      {"apple2x.yaml", "Apple II System X", "apple2x", 1,
       {"TEXT", "TXT2", "MONI", "LOGR", "DLGR", "HGR1", "HGR2", "VCTR", "DHR1", "DHR2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    auto ms = LoadSpec(c.file);
    ASSERT_OK(ms);
    EXPECT_EQ(ms->Name, c.name);
    EXPECT_EQ(ms->ID, c.id);
    ASSERT_EQ(ms->RAM.size(), 3u);
    EXPECT_EQ(ms->Components.size(), c.components);
    // The I/O chip is the last component in both profiles, whether there are two components or
    // one.
    const DeviceMapping& chip = ms->Components.back();
    EXPECT_EQ(chip.Type, "apple2iochip");
    EXPECT_EQ(chip.Base, 0xC000);
    EXPECT_EQ(chip.Misc.at("slots").at("6"), "diskiicard,data/diskii_aw.rom");
    // The IDs are compared as a sequence, so moving a layer within a profile fails here as well as
    // adding or removing one.
    std::vector<std::string> ids;
    for (const auto& l : ms->Layers) ids.push_back(l.ID);
    EXPECT_EQ(ids, c.layers);
  }
}

TEST(MachineSpec, RegionsFollowTheTable) {
  auto ms = LoadSpec("apple2.yaml");
  ASSERT_OK(ms);
  struct Row {
    std::string label;
    int base, end, mux;
    std::string src;
    int srcbegin, srclength;
    bool active;
  };
  std::vector<Row> rows;
  for (const RAMArea& a : ms->RAM)
    for (const RAMBlock& r : a.Regions)
      rows.push_back({a.Name + "." + r.Name, r.Base, r.End, r.Mux, r.Src, r.SrcBegin, r.SrcLength, r.Active});
  const std::string rom = "data/apple2e_enhanced_aw.rom";
  // End is inclusive. For the ROM rows the image offset is the base less 0xC000, so rom.monitor at
  // 0xF800 starts at 0x3800, and its length is 0xFFFF - 0xF800 + 1 = 0x800. The lcbank2 rows
  // appear at 0xD000, but their mux of 0xC000 places their storage below that, so the two banks do
  // not overlap.
  const std::vector<Row> want = {
      {"main.all", 0x0000, 0xFFFF, 0, "", 0, 0, false},
      {"main.languagecard", 0xD000, 0xFFFF, 0, "", 0, 0, false},
      {"main.lcbank2", 0xD000, 0xDFFF, 0xC000, "", 0, 0, false},
      {"aux.all", 0x0000, 0xFFFF, 0, "", 0, 0, false},
      {"aux.languagecard", 0xD000, 0xFFFF, 0, "", 0, 0, false},
      {"aux.lcbank2", 0xD000, 0xDFFF, 0xC000, "", 0, 0, false},
      {"rom.monitor", 0xF800, 0xFFFF, 0, rom, 0x3800, 0x800, true},
      {"rom.applesoft", 0xD000, 0xF7FF, 0, rom, 0x1000, 0x2800, true},
      {"rom.intcxrom", 0xC100, 0xCFFF, 0, rom, 0x100, 0xF00, false},
      {"rom.intc8rom", 0xC800, 0xCFFF, 0, rom, 0x800, 0x800, false},
      {"rom.intc3rom", 0xC300, 0xC3FF, 0, rom, 0x300, 0x100, false},
  };
  // Must be fatal, as the loop below indexes both lists by the same count.
  ASSERT_EQ(rows.size(), want.size());
  for (size_t i = 0; i < want.size(); i++) {
    SCOPED_TRACE(want[i].label);
    EXPECT_EQ(rows[i].label, want[i].label);
    EXPECT_EQ(rows[i].base, want[i].base);
    EXPECT_EQ(rows[i].end, want[i].end);
    EXPECT_EQ(rows[i].mux, want[i].mux);
    EXPECT_EQ(rows[i].src, want[i].src);
    EXPECT_EQ(rows[i].srcbegin, want[i].srcbegin);
    EXPECT_EQ(rows[i].srclength, want[i].srclength);
    EXPECT_EQ(rows[i].active, want[i].active);
  }
}

TEST(MachineSpec, LayersDifferBetweenTheProfilesAsDescribed) {
  auto a = LoadSpec("apple2.yaml");
  auto x = LoadSpec("apple2x.yaml");
  ASSERT_TRUE(a.Ok() && x.Ok());
  // Returns a reference into the given spec, so a and x must stay alive while the layers are used.
  // A missing layer throws, which keeps the checks from running on an empty one.
  auto find = [](const MachineSpec& ms, const std::string& id) -> const types::LayerSpec& {
    for (const auto& l : ms.Layers)
      if (l.ID == id) return l;
    throw std::runtime_error("no layer " + id);
  };
  const types::LayerSpec& text = find(*a, "TEXT");
  EXPECT_EQ(text.Format, types::LayerFormat::VrimhalTextBuffer);
  EXPECT_EQ(text.Active, 1);
  EXPECT_EQ(text.Base, 0x400u);
  ASSERT_EQ(text.Blocks.size(), 4u);
  EXPECT_EQ(text.Blocks[3], (memory::MemoryRange{0x30800, 0x400}));
  // Bounds are inclusive: 79 and 47 describe 80 columns and 48 rows.
  EXPECT_EQ(text.Bounds.X1, 79);
  EXPECT_EQ(text.Bounds.Y1, 47);
  ASSERT_EQ(text.Palette.Items.size(), 16u);
  EXPECT_EQ(text.Palette.ColorSpace, 1);
  EXPECT_EQ(text.Palette.Items[6], (types::VideoColor{47, 149, 229, 255, 0}));

  const types::LayerSpec& hgr = find(*a, "HGR1");
  EXPECT_EQ(hgr.Format, types::LayerFormat::VrimhalHiresBuffer);
  EXPECT_EQ(hgr.Palette.Items.size(), 8u);
  const types::LayerSpec& xhgr = find(*x, "HGR1");
  // The same layer ID has another format, base and palette in this profile, so code must not
  // assume a layout from the ID alone.
  EXPECT_EQ(xhgr.Format, types::LayerFormat::LinearXtendedHiresBuffer);
  EXPECT_EQ(xhgr.Base, 0x31000u);
  EXPECT_EQ(xhgr.Palette.Items.size(), 24u);
  EXPECT_EQ(xhgr.Palette.ColorSpace, 0);
  EXPECT_EQ(find(*a, "VCTR").Base, 0x42000u);
  EXPECT_EQ(find(*x, "VCTR").Base, 0x20000u);
  EXPECT_EQ(find(*a, "DHR2").Blocks[1], (memory::MemoryRange{0x14000, 0x2000}));
}

TEST(MachineSpec, KeysAreLowerCaseOnlyAndNumbersDecimalOrHex) {
  // Here 010 means decimal 10, not octal 8, and 53247 is 0xCFFF written in decimal. An unknown key
  // such as srcBegin is ignored and leaves the field at 0, so a misspelt key shows up only as a
  // default value.
  auto ms = ParseSpec(R"(--- !machine
name: m
ram:
  - name: rom
    type: 2
    regions:
      - {name: a, base: 0xC100, end: 53247, srcBegin: 0x10, srclength: 010}
)");
  ASSERT_OK(ms);
  const RAMBlock& r = ms->RAM[0].Regions[0];
  EXPECT_EQ(r.Base, 0xC100);
  EXPECT_EQ(r.End, 0xCFFF);
  EXPECT_EQ(r.SrcBegin, 0) << "srcBegin is not a key";
  EXPECT_EQ(r.SrcLength, 10);
}

TEST(MachineSpec, LayersCarryTheirVirtualSizeAndPosition) {
  // Hexadecimal, decimal and negative numbers are all accepted. The second layer spells its keys
  // with capitals, so its fields keep their defaults.
  auto ms = ParseSpec(R"(--- !machine
layers:
  - {id: TEXT, virtualwidth: 0x230, virtualheight: 384, pos: {x: -5, y: 7, z: 0x10}}
  - {id: TXT2, virtualWidth: 9, pos: {X: 1}}
)");
  ASSERT_OK(ms);
  ASSERT_EQ(ms->Layers.size(), 2u);
  const types::LayerSpec& l = ms->Layers[0];
  EXPECT_EQ(l.VirtualWidth, 0x230);
  EXPECT_EQ(l.VirtualHeight, 384);
  EXPECT_EQ(l.Pos.X, -5);
  EXPECT_EQ(l.Pos.Y, 7);
  EXPECT_EQ(l.Pos.Z, 16);
  EXPECT_EQ(ms->Layers[1].VirtualWidth, 0) << "keys are lower case only";
  EXPECT_EQ(ms->Layers[1].Pos.X, 0);
}

TEST(MachineSpec, ReaderErrorsAreReturned) {
  // The message carries the profile/ prefix that LoadSpec puts before the file name when it asks
  // for the asset.
  EXPECT_EQ(LoadSpec("nosuch.yaml").Err().Text(), "Asset profile/nosuch.yaml not found");
  EXPECT_FALSE(ParseSpec("name: [unclosed").Ok());
  // A word where a number is expected fails the whole profile rather than reading as 0.
  EXPECT_FALSE(ParseSpec("ram:\n  - {name: a, base: twelve}\n").Ok());
}

// A profile read before is served from what was parsed only while its text is the same.
TEST(MachineSpec, AProfileWhoseTextChangesIsReadAnew) {
  std::string text;
  // Returns a view of text as it stands at the time of the call, so assigning a new string changes
  // what the asset contains.
  const AssetReader old = SetAssetReader([&](std::string_view name) -> Result<std::span<const uint8_t>> {
    if (name != "profile/changing.yaml") return Error("no such asset");
    return std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  });
  // The repeated first document can be served from the earlier parse, while the second has to
  // replace it. The broken document must fail although a good one was read before it, and the last
  // entry shows that a failure does not stick.
  for (const char* doc : {"name: first\n", "name: first\n", "name: second\n", "name: [unclosed\n", "name: first\n"}) {
    SCOPED_TRACE(doc);
    text = doc;
    // A direct parse of the same text gives the expected outcome for each step, success or
    // failure.
    auto want = ParseSpec(text);
    auto got = LoadSpec("changing.yaml");
    ASSERT_EQ(got.Ok(), want.Ok());
    if (got.Ok()) {
      EXPECT_EQ(got->Name, want->Name);
    }
  }
  SetAssetReader(old);
}

TEST(MachineSpec, LoadDataTakesARangeOfTheImage) {
  testing::TestRoms roms;
  // Arguments are the offset and the length. Offset 0x3800 of the image is the byte for $F800, and
  // the range runs to the image's last byte.
  auto last = LoadData("data/apple2e_enhanced_aw.rom", 0x3800, 0x800);
  ASSERT_OK(last);
  ASSERT_EQ(last->size(), 0x800u);
  EXPECT_EQ((*last)[0], TestRomByte(0xF800));
  EXPECT_EQ(last->back(), TestRomByte(0xFFFF));
  // A length of 0 means everything from the offset on: 0x4000 - 0x3F00 leaves 0x100 bytes.
  auto rest = LoadData("data/apple2e_enhanced_aw.rom", 0x3F00, 0);
  ASSERT_OK(rest);
  EXPECT_EQ(rest->size(), 0x100u);
  auto whole = LoadData("data/diskii_aw.rom", 0, 0);
  ASSERT_OK(whole);
  EXPECT_EQ(whole->size(), 256u);
  // The range would end at 300 in an image of 256 bytes. It is refused, not shortened.
  EXPECT_FALSE(LoadData("data/diskii_aw.rom", 200, 100).Ok());
  EXPECT_EQ(LoadData("data/none.rom", 0, 0).Err().Text(), "Asset data/none.rom not found");
}

}  // namespace
}  // namespace kestrodyn::hardware
