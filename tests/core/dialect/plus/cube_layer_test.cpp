// The voxel commands on the slot's cube map (what reaches the VCTR block, and lines with far ends walked only
// inside the grid) and the layer position commands on the own slot and others.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/dialect/plus/plus_cube_line.h"
#include "core/dialect/plus/plus_cube_plot.h"
#include "core/dialect/plus/plus_layer_global_pos.h"
#include "core/dialect/plus/plus_layer_pos.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/types/cube_map.h"
#include "core/types/layer_record_mapped.h"
#include "core/types/vector_buffer.h"
#include "plus_fixture.h"
#include "slot_producer.h"
#include "support/assert_ok.h"

namespace kestrodyn::plus {
namespace {

using testing::N;
using testing::S;
using Voxel = std::tuple<int, int, int>;

// Two views of the same voxels: Voxels reads the live cube map in grid coordinates, Block what was
// written to the slot's memory in the coordinates of the vectors.
class CubeTest : public testing::PlusFixture {
 protected:
  // The cube vectors in the VCTR block, as (X1, Y1, Z1) with their colour.
  std::vector<std::pair<Voxel, uint64_t>> Block() {
    // A second buffer is laid over the same memory and filled by reading it back, so the check
    // sees what really reached the block and not what the slot's own object remembers.
    types::VectorBuffer& vb = apple2helpers::VECTOR(*ent);
    types::VectorBuffer probe(vb.Data, vb.BaseAddress, vb.Size);
    EXPECT_OK(probe.ReadFromMemory());
    std::vector<std::pair<Voxel, uint64_t>> out;
    for (const types::Vector& v : probe.Vectors) {
      EXPECT_EQ(v.Type, types::VectorCube);
      out.push_back({{static_cast<int>(v.X1), static_cast<int>(v.Y1), static_cast<int>(v.Z1)}, v.RGBA});
    }
    return out;
  }
  // The expected lists depend on the map giving its voxels in order of position: a line drawn from
  // 5 to 0 reads the same as one from 0 to 5.
  std::vector<Voxel> Voxels() {
    std::vector<Voxel> out;
    for (const auto& [pos, colour] : apple2helpers::VECTOR(*ent).CubeMap->cubes) out.emplace_back(pos.X, pos.Y, pos.Z);
    return out;
  }
};

TEST_F(CubeTest, PlotStoresOnlyVoxelsOfTheGrid) {
  EXPECT_EQ(Output("PRINT @gfx.cubeplot{0,0,0,5}"), "1");
  Type("@gfx.cubeplot{0,0,0,0}");
  EXPECT_TRUE(Block().empty()) << "colour 0 takes the voxel away";
  // The grid is 80 by 48 by 48, so the first three lie one step past each upper edge and the next
  // three one below zero. The large values guard the conversion: 4294967296 cut to 32 bits would
  // be 0 and would plot a voxel in the corner.
  for (const char* at : {"80,0,0", "0,48,0", "0,0,48", "-1,0,0", "0,-1,0", "0,0,-1", "4294967296,0,0",
                         "2147483648,0,0", "-2147483649,0,0", "1e30,0,0"})
    Type(std::string("@gfx.cubeplot{") + at + ",3}");
  EXPECT_TRUE(Voxels().empty());
  Type("@gfx.cubeplot{79,0,47,2}");
  // The block counts from the middle of the picture: x 79 becomes 39 and y 0 becomes 23, while z
  // 47 stays 47.
  EXPECT_EQ(Block(), (std::vector<std::pair<Voxel, uint64_t>>{{{39, 23, 47}, 2}}));
  PlusCubePlot plot;
  // The count is checked before anything is stored, so the single voxel from above is still alone
  // afterwards.
  EXPECT_EQ(Call(plot, {N("1"), N("1"), N("1")}).first.Text(), "Function CubePlot expects at least 4 parameter(s).");
  EXPECT_EQ(Voxels().size(), 1u);
}

TEST_F(CubeTest, LinesFromEndToEnd) {
  // Both ends are included, so row(0, 5) holds six voxels.
  auto row = [](int x0, int x1) {
    std::vector<Voxel> v;
    for (int x = x0; x <= x1; x++) v.emplace_back(x, 0, 0);
    return v;
  };
  // A line takes one step per unit of its longest axis and rounds the others. From 0,0,0 to 2,5,0
  // there are five steps along y with x growing by 0.4: 0, 0.4, 0.8, 1.2, 1.6 and 2 round to 0, 0,
  // 1, 1, 2 and 2. The ends at 9e18 fit in 64 signed bits, but their difference does not.
  const struct {
    const char* ends;
    std::vector<Voxel> want;
  } cases[] = {
      {"0,0,0,5,0,0", row(0, 5)},
      {"5,0,0,0,0,0", row(0, 5)},
      {"0,0,0,2,5,0", {{0, 0, 0}, {0, 1, 0}, {1, 2, 0}, {1, 3, 0}, {2, 4, 0}, {2, 5, 0}}},
      {"3,4,5,3,4,5", {{3, 4, 5}}},
      {"70,0,0,90,0,0", row(70, 79)},
      // Far ends: only the 80 steps inside the grid are walked.
      {"-2000000000,0,0,2000000000,0,0", row(0, 79)},
      {"2147483648,0,0,-2147483648,0,0", row(0, 79)},
      {"-9e18,0,0,9e18,0,0", row(0, 79)},
      {"100,0,0,200,0,0", {}},
  };
  for (const auto& c : cases) {
    // Clears the voxels of the case before, which would otherwise be counted with this line.
    Type("@gfx.cubegr{}");
    EXPECT_EQ(Output(std::string("PRINT @gfx.cubeline{") + c.ends + ",4}").substr(0, 1), "1") << c.ends;
    EXPECT_EQ(Voxels(), c.want) << c.ends;
  }
  PlusCubeLine line;
  EXPECT_EQ(Call(line, {N("0"), N("0"), N("0"), N("5"), N("0"), N("0")}).first.Text(),
            "Function CubeLine expects at least 7 parameter(s).");
}

TEST_F(CubeTest, CubeGrMakesAnEmptyMixedVoxelScreen) {
  Type("@gfx.cubeplot{1,1,1,1}");
  Type("@gfx.cubegr{\"anything\"}");
  EXPECT_TRUE(Block().empty());
  // The voxel screen keeps a text window at the bottom: the vector layer covers the 80 by 48 grid
  // and the text layer is cut down to rows 40 to 47.
  auto [vctr, found] = ent->GetGFXLayerByID("VCTR");
  ASSERT_TRUE(found);
  EXPECT_TRUE(vctr->GetActive());
  EXPECT_EQ(vctr->GetWidth(), 80);
  EXPECT_EQ(vctr->GetHeight(), 48);
  auto [text, hud] = ent->GetHUDLayerByID("TEXT");
  ASSERT_TRUE(hud);
  EXPECT_TRUE(text->GetActive());
  const types::LayerRect r = text->GetBoundsRect();
  EXPECT_EQ(std::tie(r.X0, r.Y0, r.X1, r.Y1), std::make_tuple(0, 40, 79, 47));
}

// Slots 2 and 3 with interpreters of their own, reached through the producer.
class LayerTest : public testing::PlusFixture {
 protected:
  // Slot 0 is the slot the commands are typed in. Slots 2 and 3 share its memory map, and the rest
  // stay empty on purpose, so that a command can also name a slot without an interpreter.
  LayerTest() {
    producer->slots[0] = ent;
    ent->SetProducer(producer);
    for (int s : {2, 3}) {
      auto made = interpreter::NewInterpreter("other", applesoft::NewDialectApplesoft(), nullptr, *mm, s,
                                              "apple2.yaml", &clock);
      EXPECT_OK(made);
      producer->slots[static_cast<size_t>(s)] = *made;
    }
  }
  // The producer holds the interpreters, and the own slot was handed the producer in turn;
  // emptying the slots lets go of them before the base fixture is torn down.
  ~LayerTest() override { producer->slots = {}; }
  // Word 22 + i of the layer's record, less the bias.
  int Pos(int slot, const std::string& id, int i = 0) {
    auto layers = producer->slots[static_cast<size_t>(slot)];
    auto [layer, found] = layers->GetHUDLayerByID(id);
    // Text layers are looked up among the HUD layers and the others among the graphics layers, so
    // a test can name either kind. The bias lets a negative position sit in an unsigned word: a
    // stored 0x7FF8 reads as -8.
    if (!found) std::tie(layer, found) = layers->GetGFXLayerByID(id);
    EXPECT_TRUE(found) << id;
    return static_cast<int>(Cell(layer->Base + 22 + i, slot)) - 0x8000;
  }
  std::shared_ptr<testing::SlotProducer> producer = std::make_shared<testing::SlotProducer>();
};

// The figures fit a picture 960 units high and 16:9 wide, about 1706.67. For x, 50 gives 853.33 -
// 213.33 = 640, and 13 gives 221.87 - 213.33 = 8.53, cut to 8. Fractions are cut towards zero, so
// 12 gives -8 and not -9. For y, 50 gives 480 - 8 = 472.
TEST_F(LayerTest, PercentagesBecomeLayerUnits) {
  const struct {
    const char* x;
    const char* y;
    int wantX, wantY;
  } cases[] = {
      {"13", "0", 8, -8},
      {"12", "50", -8, 472},
      {"50", "100", 640, 952},
      {"100", "0", 1493, -8},
      {"0", "0", -213, -8},
      // Far past the picture: the low 16 bits of values that single precision holds in steps of 2^20.
      {"1e12", "-1e12", 0, 0},
  };
  for (const auto& c : cases) {
    Type(std::string("@layer.pos{x=") + c.x + ",y=" + c.y + "}");
    for (const char* id : {"TEXT", "HGR1", "VCTR"}) {
      EXPECT_EQ(Pos(0, id), c.wantX) << c.x << " " << id;
      EXPECT_EQ(Pos(0, id, 1), c.wantY) << c.y << " " << id;
      EXPECT_EQ(Pos(0, id, 2), 0) << "z is always 0";
    }
  }
  // Without parameters the layers land where x=13 and y=0 put them.
  Type("@layer.pos{}");
  EXPECT_EQ(std::make_tuple(Pos(0, "HGR2"), Pos(0, "HGR2", 1), Pos(0, "HGR2", 2)), std::make_tuple(8, -8, 0));
}

TEST_F(LayerTest, OneLayerOfOneSlot) {
  // Only HGR1 of slot 3 may move; the checks below look at its neighbour in the same slot and at
  // the layer of the same name in slot 0.
  Type("@layer.pos{slotid=3,id=\"HGR1\",x=50,y=50,z=9}");
  EXPECT_EQ(std::make_pair(Pos(3, "HGR1"), Pos(3, "HGR1", 1)), std::make_pair(640, 472));
  EXPECT_EQ(Pos(3, "HGR2"), 0) << "the other layers keep their place";
  EXPECT_EQ(Pos(0, "HGR1"), 0);
  Type("@layer.pos{slotid=3,id=\"hgr1\",x=12}");
  EXPECT_EQ(Pos(3, "HGR1"), 640) << "ids are exact";
  // Positional values fill slotid first.
  Type("@layer.pos{2,\"TEXT\",50}");
  EXPECT_EQ(std::make_pair(Pos(2, "TEXT"), Pos(2, "TEXT", 1)), std::make_pair(640, -8));
  // A slot outside 0 to 9 is the own slot; one without an interpreter is left alone.
  Type("@layer.pos{slotid=12,id=\"TEXT\",x=100}");
  EXPECT_EQ(Pos(0, "TEXT"), 1493);
  Type("@layer.pos{slotid=5,id=\"TEXT\",x=50}");
  EXPECT_EQ(Pos(0, "TEXT"), 1493);
  // As a value nothing moves.
  EXPECT_EQ(Output("PRINT @layer.pos{slotid=0,x=50}"), "1");
  EXPECT_EQ(Pos(0, "TEXT"), 1493);
}

TEST_F(LayerTest, MasterPosition) {
  Type("@layer.masterpos{x=12.5,y=0}");
  Type("@layer.masterpos{slotid=12,x=62.5,y=50}");
  Type("@layer.masterpos{3,112.5,-100}");
  PlusLayerGlobalPos master;
  // Used as a value the command answers 1 and sends nothing on, so the list below holds just the
  // three calls typed above.
  EXPECT_EQ(Call(master, {N("3"), N("0")}, true).second, "1");
  EXPECT_EQ(producer->calls, (std::vector<std::string>{"master 0 0.000000 0.000000", "master 0 0.500000 0.500000",
                                                       "master 3 1.000000 -1.000000"}));
}

}  // namespace
}  // namespace kestrodyn::plus
