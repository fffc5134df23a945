/*
 * Builds emulated machines from profiles and checks the resulting memory blocks, layers, cards and
 * hooks. The fixture's host already holds the apple2.yaml machine when a test body starts; tests
 * then reload it, switch to another profile or rebuild only its I/O devices. Whether a load reuses
 * or replaces the memory unit depends on the profile name the host has recorded. The plain tests
 * build their own host and feed it altered or inline specs to reach the error texts and the region
 * modes.
 */
#include "core/hardware/build_hardware.h"

#include <gtest/gtest.h>

#include "core/types/vector_buffer.h"
#include "hardware/test_host.h"
#include "support/assert_ok.h"

namespace kestrodyn::hardware {
namespace {

using testing::FakeSurface;
using testing::SlotTest;
using testing::TestHost;

// One expected memory block. A device block is one whose mr handler is set, as opposed to plain
// storage.
struct BlockRow {
  const char* label;
  int base, size;
  bool rom, device, writable;
};

// The order matters: a row's position is the index the block must have in the unit. Address ranges
// may overlap, as main.languagecard covers 0xD000 to 0xFFFF and main.lcbank2 the first 0x1000
// bytes of the same range.
const std::vector<BlockRow> kApple2Blocks = {
    {"main.all", 0x0000, 0x10000, false, false, true},
    {"main.languagecard", 0xD000, 0x3000, false, false, true},
    {"main.lcbank2", 0xD000, 0x1000, false, false, true},
    {"aux.all", 0x0000, 0x10000, false, false, true},
    {"aux.languagecard", 0xD000, 0x3000, false, false, true},
    {"aux.lcbank2", 0xD000, 0x1000, false, false, true},
    {"rom.monitor", 0xF800, 0x800, true, false, false},
    {"rom.applesoft", 0xD000, 0x2800, true, false, false},
    {"rom.intcxrom", 0xC100, 0xF00, true, false, false},
    {"rom.intc8rom", 0xC800, 0x800, true, false, false},
    {"rom.intc3rom", 0xC300, 0x100, true, false, false},
    {"apple2iozeropage", 0x0000, 0x100, false, true, true},
    {"slot6.rom", 0xC600, 0x100, true, false, false},
    {"apple2iochip", 0xC000, 0x100, false, true, true},
};

// Checks the unit against the rows, index by index. A missing block ends this helper before the
// pointer is used, but the calling test carries on. An unknown label must give -1.
void ExpectBlocks(TestHost& host, std::vector<BlockRow> rows) {
  auto& unit = host.Unit();
  for (size_t i = 0; i < rows.size(); i++) {
    const BlockRow& r = rows[i];
    SCOPED_TRACE(r.label);
    EXPECT_EQ(unit.IndexOf(r.label), static_cast<int>(i));
    auto b = unit.Get(r.label);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->Base, r.base);
    EXPECT_EQ(b->Size, r.size);
    EXPECT_EQ(b->mr != nullptr, r.device);
    EXPECT_EQ(b->WriteOk(), r.writable);
  }
  EXPECT_EQ(unit.IndexOf("no.such"), -1);
}

// Empty places become empty strings instead of being skipped, so a layer's position in the list is
// compared along with its ID.
std::vector<std::string> Ids(const LayerList& list) {
  std::vector<std::string> out;
  for (const auto& l : list) out.push_back(l ? l->GetID() : "");
  return out;
}

class BuildApple2 : public SlotTest {};

TEST_F(BuildApple2, HasTheBlocksAndLayersOfTheProfile) {
  ExpectBlocks(host, kApple2Blocks);
  EXPECT_EQ(Ids(host.layers.HUD), (std::vector<std::string>{"TEXT", "MONI", "TXT2", "OOSD", "", "", "", "", "", "",
                                                            "", "", "", "", "", ""}));
  EXPECT_EQ(Ids(host.layers.GFX), (std::vector<std::string>{"LOGR", "HGR1", "HGR2", "VCTR", "DLGR", "DHR1", "DHR2",
                                                            "XGR1", "XGR2", "", "", "", "", "", "", ""}));
  // The controls each format gets.
  EXPECT_TRUE(host.layers.HUD[0]->Control);
  EXPECT_TRUE(host.layers.GFX[0]->Control);
  // The fake surface records which kind of surface the builder asked for, which shows how each
  // layer's format was mapped.
  EXPECT_EQ(dynamic_cast<FakeSurface*>(host.layers.GFX[1]->HControl.get())->kind, "HGR");
  EXPECT_TRUE(dynamic_cast<FakeSurface*>(host.layers.GFX[1]->HControl.get())->block.UseMM);
  EXPECT_EQ(dynamic_cast<FakeSurface*>(host.layers.GFX[5]->HControl.get())->kind, "DHGR");
  EXPECT_EQ(dynamic_cast<FakeSurface*>(host.layers.GFX[7]->HControl.get())->kind, "Indexed280x192");
  EXPECT_TRUE(host.layers.GFX[3]->VControl);
  EXPECT_TRUE(host.layers.GFX[1]->GetDirty());
  // Records sit at their fixed places.
  EXPECT_EQ(host.layers.HUD[2]->Base, 0xB9F6B + 256 * 2);
  // A record takes 256 words. The 16 HUD records fill 0x1000 words from 0xB9F6B, so the GFX
  // records begin right behind them at 0xBAF6B.
  EXPECT_EQ(host.layers.GFX[4]->Base, 0xBAF6B + 256 * 4);
  // The chip's card and hooks.
  EXPECT_EQ(host.Chip().GetCard(6)->CardName(), "IOCardDiskII");
  // Card numbers wrap at 8, so 14 means slot 6.
  EXPECT_EQ(host.Chip().GetCard(14), host.Chip().GetCard(6));
  for (int n : {0, 1, 2, 3, 4, 5, 7}) EXPECT_FALSE(host.Chip().GetCard(n)) << n;
  EXPECT_FALSE(host.Chip().GetCard(-2));  // names no card, reads nothing outside the table
  EXPECT_TRUE(host.GetCPU().DoneFunc);
  ASSERT_EQ(host.GetCycleCounter().size(), 1u);
  EXPECT_EQ(host.GetCycleCounter()[0]->ImA(), "SPEAKER");
}

// The two layers are views of the same memory: a word put through the text control is read back at
// the same coordinates through the lores control.
TEST_F(BuildApple2, TextAndLoresShareTheirScreenWords) {
  host.layers.HUD[0]->Control->PutValueXY(3, 2, 0x1234);
  EXPECT_EQ(host.layers.GFX[0]->Control->GetValueXY(3, 2), 0x1234u);
}

TEST_F(BuildApple2, ReloadingTheSameProfileKeepsTheMachine) {
  memory::MemoryManagementUnit* unit = &host.Unit();
  host.Poke(0x300, 0x5A);
  host.Poke(0x10300 & 0xFFFF, 0x5A);
  host.layers.HUD[0]->Control->SetWindow(0, 0, 79, 47);
  host.layers.HUD[0]->Control->GotoXY(10, 6);
  // The profile name matches the loaded one, so the unit, its memory and the cursor must all
  // survive.
  host.Load("apple2.yaml");
  EXPECT_EQ(&host.Unit(), unit);
  EXPECT_EQ(host.Peek(0x300), 0x5Au);
  // The interleaved text screen is taken over, not cleared.
  EXPECT_EQ(host.layers.HUD[0]->Control->CX, 10);
  EXPECT_EQ(host.layers.HUD[0]->Control->CY, 6);
}

TEST_F(BuildApple2, AnotherProfileBuildsANewMachine) {
  memory::MemoryManagementUnit* unit = &host.Unit();
  host.Load("apple2x.yaml");
  EXPECT_NE(&host.Unit(), unit);
  EXPECT_EQ(host.Unit().IndexOf("apple2iozeropage"), -1);
  std::vector<BlockRow> rows = kApple2Blocks;
  // Row 11 is apple2iozeropage, which this profile lacks. Removing it moves slot6.rom and
  // apple2iochip down to indexes 11 and 12.
  rows.erase(rows.begin() + 11);
  ExpectBlocks(host, rows);
  EXPECT_EQ(Ids(host.layers.HUD)[2], "TXT2");
  EXPECT_FALSE(host.layers.HUD[3]);
  EXPECT_EQ(Ids(host.layers.GFX)[6], "DHR2");
  EXPECT_FALSE(host.layers.GFX[7]);
  EXPECT_EQ(dynamic_cast<FakeSurface*>(host.layers.GFX[1]->HControl.get())->kind, "Indexed280x192");
  EXPECT_TRUE(host.layers.GFX[3]->VControl);
}

TEST(BuildHardware, FailuresStopTheBuild) {
  testing::TestRoms roms;
  testing::FakeDiskKind disk;
  auto mm = memory::NewMemoryMap();
  TestHost host(mm.get(), 1);
  EXPECT_EQ(LoadSpecToInterpreter(host, "none.yaml").Err().Text(), "Asset profile/none.yaml not found");
  // The name is recorded even though the load failed.
  EXPECT_EQ(host.GetSpec(), "none.yaml");

  auto ms = LoadSpec("apple2.yaml");
  ASSERT_OK(ms);
  // Each case starts again from the good spec, so only one fault is present and the error text can
  // be tied to it.
  MachineSpec bad = *ms;
  bad.Components.back().Misc["slots"]["6"] = "DiskIIcard";
  EXPECT_EQ(BuildHardware(host, bad, false).Text(), "Failed to create card DiskIIcard");
  bad = *ms;
  bad.RAM[2].Regions[0].Src = "data/missing.rom";
  EXPECT_EQ(BuildHardware(host, bad, false).Text(), "Asset data/missing.rom not found");
  bad = *ms;
  bad.RAM[0].Regions[0].Mode = "rx";
  EXPECT_EQ(BuildHardware(host, bad, false).Text(), "invalid state: rx for main.all");
}

TEST(BuildHardware, ModesAndBlankRegions) {
  testing::TestRoms roms;
  testing::FakeDiskKind disk;
  auto mm = memory::NewMemoryMap();
  TestHost host(mm.get(), 2);
  // A region given mode r without an active key still comes up active, while mode off wins over
  // active: true. The quotes around off keep YAML parsers that treat the bare word as a boolean
  // from changing it.
  auto ms = ParseSpec(R"(ram:
  - name: m
    type: 0
    regions:
      - {name: r, base: 0x1000, end: 0x1FFF, mode: r}
      - {name: off, base: 0x2000, end: 0x2FFF, mode: "off", active: true}
  - name: z
    type: 2
    regions:
      - {name: fill, base: 0x3000, end: 0x30FF, blank: true, fill: 0x77}
)");
  ASSERT_OK(ms);
  ASSERT_OK(BuildHardware(host, *ms, false));
  auto r = host.Unit().Get("m.r");
  EXPECT_TRUE(r->Active() && r->ReadOk() && !r->WriteOk());
  auto off = host.Unit().Get("m.off");
  EXPECT_FALSE(off->Active() || off->ReadOk() || off->WriteOk());
  uint64_t v = 0;
  // The end address is inclusive, so 0x30FF is the last byte that the fill must reach.
  EXPECT_TRUE(host.Unit().Get("z.fill")->Do(0x30FF, memory::MemoryAction::READ, v));
  EXPECT_EQ(v, 0x77u);
}

class BuildInSlot3 : public SlotTest {
 protected:
  BuildInSlot3() : SlotTest(3) {}
};

TEST_F(BuildInSlot3, IODevicesAreRebuiltOnTheSameUnit) {
  memory::MemoryManagementUnit* unit = &host.Unit();
  Apple2IOChip* chip = &host.Chip();
  host.Poke(0x800, 0x99);
  EXPECT_OK(LoadIOToInterpreter(host, "apple2.yaml"));
  EXPECT_EQ(&host.Chip(), chip) << "same profile: nothing rebuilt";
  // Changing the recorded name makes the same load count as a new profile. The chip is then
  // replaced at its old index 13, while the unit and the byte at 0x800 stay.
  host.SetSpec("");
  EXPECT_OK(LoadIOToInterpreter(host, "apple2.yaml"));
  EXPECT_EQ(&host.Unit(), unit);
  EXPECT_NE(&host.Chip(), chip);
  EXPECT_EQ(host.Unit().IndexOf("apple2iochip"), 13) << "replaced in place";
  EXPECT_EQ(host.Peek(0x800), 0x99u);
}

}  // namespace
}  // namespace kestrodyn::hardware
