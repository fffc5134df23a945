#include "core/types/cube_map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

#include "core/types/turtle.h"
#include "support/assert_ok.h"
#include "vector_test_support.h"

namespace kestrodyn::types {
namespace {

using testing::kVectorWords;
using testing::VectorLayer;
using Cell = std::tuple<int, int, int>;

struct CubeMapTest : ::testing::Test {
  std::vector<Cell> Cells() const {
    std::vector<Cell> out;
    for (const auto& [pos, colour] : map.cubes) out.emplace_back(pos.X, pos.Y, pos.Z);
    return out;
  }

  VectorLayer layer;
  CubeMap& map = *layer.vb->CubeMap;
};

TEST_F(CubeMapTest, PlotWritesCubes) {
  map.Plot(0, 0, 0, 5);
  const VectorList one = layer.Block();
  ASSERT_EQ(one.size(), 1u);
  EXPECT_TRUE(testing::SameVector(one[0], Vector{VectorCube, 5, -40, 23, 0, 1, 1, 1}));

  map.Plot(79, 47, 47, 1);
  const VectorList two = layer.Block();
  ASSERT_EQ(two.size(), 2u);
  EXPECT_TRUE(testing::SameVector(two[1], Vector{VectorCube, 1, 39, -24, 47, 1, 1, 1}));
  EXPECT_EQ(map.ColorAt(79, 47, 47), 1);

  layer.region->Data.Write(1, 0);
  for (Cell c : {Cell{80, 0, 0}, Cell{-1, 0, 0}, Cell{0, 48, 0}, Cell{0, 0, 48}})
    map.Plot(std::get<0>(c), std::get<1>(c), std::get<2>(c), 1);
  EXPECT_EQ(layer.Word(1), 0u);
  EXPECT_EQ(map.ColorAt(80, 0, 0), 0);
  EXPECT_EQ(map.ColorAt(1, 1, 1), 0);

  map.Plot(0, 0, 0, 0);
  EXPECT_EQ(layer.Block().size(), 1u);
  map.Plot(5, 5, 5, 0);
  EXPECT_EQ(layer.Word(1), 1u);
  EXPECT_EQ(map.cubes.size(), 1u);
}

// The block lists the cubes in position order (x, then y, then z) whatever order they were plotted in; a
// recoloured cube keeps its place, a cleared one leaves a gap that closes up.
TEST_F(CubeMapTest, BlockInPositionOrder) {
  const struct {
    Cell cell;
    int colour;
  } plots[] = {{{3, 0, 0}, 1}, {{0, 9, 0}, 2}, {{0, 0, 7}, 3}, {{3, 0, 0}, 4}, {{0, 9, 1}, 5},
               {{2, 0, 0}, 6}, {{0, 9, 0}, 0}, {{1, 1, 1}, 0}, {{0, 0, 0}, 7}};
  for (const auto& p : plots) map.Plot(std::get<0>(p.cell), std::get<1>(p.cell), std::get<2>(p.cell), p.colour);
  EXPECT_EQ(Cells(), (std::vector<Cell>{{0, 0, 0}, {0, 0, 7}, {0, 9, 1}, {2, 0, 0}, {3, 0, 0}}));
  const VectorList block = layer.Block();
  std::vector<uint64_t> colours;
  for (const Vector& v : block) colours.push_back(v.RGBA);
  EXPECT_EQ(colours, (std::vector<uint64_t>{7, 3, 5, 6, 4}));
  EXPECT_EQ(map.ColorAt(0, 9, 0), 0);
  EXPECT_EQ(map.ColorAt(3, 0, 0), 4);
}

TEST_F(CubeMapTest, Lines) {
  struct Case {
    Cell from, to;
    std::vector<Cell> cells;
  } cases[] = {
      {{0, 0, 0}, {3, 0, 0}, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}},
      {{3, 0, 0}, {0, 0, 0}, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}},
      {{0, 0, 0}, {4, 2, 0}, {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 1, 0}, {4, 2, 0}}},
      {{0, 0, 0}, {2, 5, 0}, {{0, 0, 0}, {0, 1, 0}, {1, 2, 0}, {1, 3, 0}, {2, 4, 0}, {2, 5, 0}}},
      {{1, 1, 0}, {1, 1, 3}, {{1, 1, 0}, {1, 1, 1}, {1, 1, 2}, {1, 1, 3}}},
      {{2, 2, 2}, {2, 2, 2}, {{2, 2, 2}}},
      {{-2, 0, 0}, {1, 0, 0}, {{0, 0, 0}, {1, 0, 0}}},
  };
  for (const Case& k : cases) {
    map.Clear();
    const auto [x0, y0, z0] = k.from;
    const auto [x1, y1, z1] = k.to;
    map.Line(x0, y0, z0, x1, y1, z1, 7);
    EXPECT_EQ(Cells(), k.cells) << x0 << "," << y0 << "," << z0;
  }
}

// The whole walk, every step tested against the grid: what the clipped walk must match. The cells inside come in
// walk order (each once: the leading axis moves every step).
std::vector<Cell> FullWalk(int64_t x0, int64_t y0, int64_t z0, int64_t x1, int64_t y1, int64_t z1) {
  auto dist = [](int64_t a, int64_t b) { return a < b ? b - a : a - b; };
  const bool swapXY = dist(y0, y1) > dist(x0, x1);
  if (swapXY) {
    std::swap(x0, y0);
    std::swap(x1, y1);
  }
  const bool swapXZ = dist(z0, z1) > dist(x0, x1);
  if (swapXZ) {
    std::swap(x0, z0);
    std::swap(x1, z1);
  }
  const int64_t dx = dist(x0, x1), dy = dist(y0, y1), dz = dist(z0, z1);
  int64_t exy = dx / 2, exz = dx / 2, y = y0, z = z0;
  std::vector<Cell> cells;
  for (int64_t x = x0;; x += x0 <= x1 ? 1 : -1) {
    int64_t c[3] = {x, y, z};
    if (swapXZ) std::swap(c[0], c[2]);
    if (swapXY) std::swap(c[0], c[1]);
    if (c[0] >= 0 && c[0] < 80 && c[1] >= 0 && c[1] < 48 && c[2] >= 0 && c[2] < 48)
      cells.emplace_back(static_cast<int>(c[0]), static_cast<int>(c[1]), static_cast<int>(c[2]));
    if (x == x1) break;
    exy -= dy;
    exz -= dz;
    if (exy < 0) {
      y += y0 <= y1 ? 1 : -1;
      exy += dx;
    }
    if (exz < 0) {
      z += z0 <= z1 ? 1 : -1;
      exz += dx;
    }
  }
  return cells;
}

std::vector<Cell> Sorted(std::vector<Cell> cells) {
  std::sort(cells.begin(), cells.end());
  return cells;
}

TEST_F(CubeMapTest, ClippedLinesStoreTheVoxelsOfTheWholeWalk) {
  std::mt19937 random(47);
  std::uniform_int_distribution<int> end(-150, 150);
  for (int n = 0; n < 3000; n++) {
    const int e[6] = {end(random), end(random), end(random), end(random), end(random), end(random)};
    map.Clear();
    map.Line(e[0], e[1], e[2], e[3], e[4], e[5], 3);
    ASSERT_EQ(Cells(), Sorted(FullWalk(e[0], e[1], e[2], e[3], e[4], e[5])))
        << e[0] << "," << e[1] << "," << e[2] << " to " << e[3] << "," << e[4] << "," << e[5];
  }
  // Far ends cost no more than the grid: a walk of 4e9 steps would not end in time.
  map.Clear();
  map.Line(-2'000'000'000, 0, 0, 2'000'000'000, 0, 0, 3);
  EXPECT_EQ(Cells().size(), 80u);
  map.Clear();
  map.Line(-4'000'000'000'000'000'000, 1, 1, 4'000'000'000'000'000'000, 3, 47, 3);
  EXPECT_EQ(Cells().size(), 80u) << "ends past 2^61 are held there";
}

TEST_F(CubeMapTest, LinePlotsFromTheFirstEnd) {
  // A line drawn with the null colour over a partly filled run clears the
  // cells one by one, so the last render shows whatever is left.
  map.Plot(0, 0, 0, 2);
  map.Plot(1, 1, 1, 2);
  map.Line(0, 0, 0, 2, 2, 2, 0);
  EXPECT_TRUE(map.cubes.empty());
  EXPECT_EQ(layer.Word(0), 0u);
}

TEST_F(CubeMapTest, TurtleAndCubesShareTheList) {
  layer.vb->Turtle->Forward(10);
  ASSERT_OK(layer.vb->Turtle->Render());
  map.Clear();
  EXPECT_EQ(layer.Word(0), 0u);
  map.Plot(1, 1, 1, 1);
  ASSERT_OK(layer.vb->Turtle->Render());
  EXPECT_EQ(layer.Word(0), 7u);
}

// Plots patch the block in place; whatever happens in between, the block and the list must read as if every change
// had rendered the whole map, as the second layer does.
TEST_F(CubeMapTest, PatchedPlotsMatchWholeRenders) {
  enum Op { Plot, Line, Clear, Fill, Turtle, TurtleFails, RendererRead, ForeignList, ForeignSameCount, PokeZ, ReplaceList };
  struct PatchStep {
    Op op;
    Cell a{}, b{};
    int colour = 0;
  };
  const PatchStep steps[] = {
      {.op = Plot, .a = {5, 5, 5}, .colour = 3},
      {.op = Plot, .a = {0, 0, 0}, .colour = 4},    // before every cell
      {.op = Plot, .a = {79, 47, 47}, .colour = 5},  // after every cell
      {.op = Plot, .a = {5, 0, 9}, .colour = 6},     // in between
      {.op = Plot, .a = {5, 5, 5}, .colour = 7},     // a new colour, in place
      {.op = Plot, .a = {5, 5, 5}, .colour = 7},     // the same colour
      {.op = RendererRead},
      {.op = Plot, .a = {0, 0, 0}},  // an erase at the front
      {.op = Plot, .a = {1, 1, 1}},  // an erase of nothing
      {.op = RendererRead},
      {.op = Plot, .a = {80, 0, 0}, .colour = 2},  // outside: nothing at all
      {.op = Plot, .a = {79, 47, 47}},             // an erase at the end
      {.op = Line, .a = {-10, 3, 3}, .b = {90, 20, 40}, .colour = 2},
      {.op = Turtle},
      {.op = Plot, .a = {2, 2, 2}, .colour = 1},
      {.op = Plot, .a = {3, 2, 2}, .colour = 1},
      {.op = ForeignList},
      {.op = Plot, .a = {5, 5, 5}, .colour = 9},
      {.op = TurtleFails},
      {.op = Plot, .a = {4, 4, 4}, .colour = 8},
      {.op = ForeignSameCount},
      {.op = Plot, .a = {4, 4, 4}, .colour = 9},  // a new colour for a cube in the middle
      {.op = ForeignSameCount},
      {.op = Plot, .a = {79, 47, 47}, .colour = 9},  // an insert at the end
      {.op = PokeZ, .a = {4, 4, 4}},
      {.op = Plot, .a = {4, 4, 4}, .colour = 10},
      {.op = ReplaceList},
      {.op = Plot, .a = {4, 4, 4}},
      {.op = Line, .a = {0, 0, 0}, .b = {79, 47, 47}, .colour = 0},
      {.op = Clear},
      {.op = Plot, .a = {6, 6, 6}, .colour = 2},
      {.op = Fill, .colour = 8191},                 // as full as the block holds
      {.op = Plot, .a = {79, 47, 46}, .colour = 3},  // one more: the block keeps the full list
      {.op = Plot, .a = {79, 47, 46}, .colour = 4},
      {.op = Plot, .a = {0, 0, 0}},  // back within the block
      {.op = Plot, .a = {0, 0, 0}, .colour = 5},
      {.op = Plot, .a = {0, 0, 1}, .colour = 5},
  };
  VectorLayer whole;
  CubeMap& wholeMap = *whole.vb->CubeMap;
  auto wholePlot = [&](Cell c, int colour) {
    const auto [x, y, z] = c;
    if (!wholeMap.Within(x, y, z)) return;
    if (colour == 0)
      wholeMap.cubes.erase({x, y, z});
    else
      wholeMap.cubes[{x, y, z}] = colour;
  };
  int n = 0;
  for (const PatchStep& step : steps) {
    SCOPED_TRACE(::testing::Message() << "step " << n++);
    const auto [x0, y0, z0] = step.a;
    const auto [x1, y1, z1] = step.b;
    switch (step.op) {
      case Plot:
        map.Plot(x0, y0, z0, step.colour);
        wholePlot(step.a, step.colour);
        if (wholeMap.Within(x0, y0, z0)) wholeMap.Render();
        break;
      case Line:
        // Cell by cell: a list that shrinks leaves the words of each longer one past its end.
        map.Line(x0, y0, z0, x1, y1, z1, step.colour);
        for (Cell c : FullWalk(x0, y0, z0, x1, y1, z1)) {
          wholePlot(c, step.colour);
          wholeMap.Render();
        }
        break;
      case Clear:
        map.Clear();
        wholeMap.Clear();
        break;
      case Fill:
        for (CubeMap* m : {&map, &wholeMap}) {
          m->cubes.clear();
          for (int i = 0; i < step.colour; i++) m->cubes[{i / (48 * 48), i / 48 % 48, i % 48}] = 1 + i % 15;
          m->Render();
        }
        break;
      default:
        for (VectorLayer* l : {&layer, &whole}) {
          types::Turtle& turtle = *l->vb->Turtle;
          if (step.op == Turtle) {
            turtle.Forward(10);
            ASSERT_OK(turtle.Render());
          } else if (step.op == TurtleFails) {
            // The list is rebuilt and the block left alone.
            turtle.SetBoundsMode(TurtleBoundsMode::Fence);
            turtle.Forward(1000);
            ASSERT_FALSE(turtle.Render().Ok());
          } else if (step.op == RendererRead) {
            l->region->Data.Write(1, 0);
          } else if (step.op == ForeignList || step.op == ForeignSameCount) {
            // A program writes a list of its own into the block, word by word: two lines, or one line for each
            // of the map's cubes.
            VectorList other;
            other.push_back(testing::Line(1, 2, 3, 4, 5, 6, 7));
            const size_t count = step.op == ForeignList ? 2 : l->vb->CubeMap->cubes.size();
            while (other.size() < count) other.push_back(testing::Line(6, 5, 4, 3, 2, 1, 7));
            const auto [words, err] = other.MarshalBinary(kVectorWords);
            for (size_t w = 0; w < words.size(); w++) l->region->RelativeWrite(static_cast<int>(w), words[w]);
          } else if (step.op == PokeZ) {
            // A program moves one cube of the list: the next plot of that cell renders it back in place.
            const auto k = static_cast<int>(l->vb->CubeMap->cubes.Rank({x0, y0, z0}));
            l->region->RelativeWrite(2 + 8 * k + 4, 0);
          } else if (step.op == ReplaceList) {
            // As many vectors as the map has cubes: only the buffer's generation tells them apart.
            l->vb->Vectors.assign(l->vb->CubeMap->cubes.size(), testing::Line(0, 0, 0, 1, 1, 1, 2));
            ASSERT_OK(l->vb->WriteToMemory());
          }
        }
    }
    ASSERT_EQ(layer.region->Data.ReadSlice(0, kVectorWords), whole.region->Data.ReadSlice(0, kVectorWords));
    ASSERT_EQ(layer.vb->Vectors.size(), whole.vb->Vectors.size());
    for (size_t i = 0; i < layer.vb->Vectors.size(); i++)
      ASSERT_TRUE(testing::SameVector(layer.vb->Vectors[i], whole.vb->Vectors[i])) << "vector " << i;
  }
  EXPECT_EQ(layer.Word(0), 8191u);
}

}  // namespace
}  // namespace kestrodyn::types
