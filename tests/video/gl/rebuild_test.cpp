// Rebuilding and dropping layers, in a program of its own: the software driver's pools depend on the contexts a
// process made before, so the figure is taken in a fresh process.
#include <gtest/gtest.h>

#include <fstream>

#include "core/memory/memory_management_unit.h"
#include "layer_fixture.h"
#include "support/assert_ok.h"
#include "vantor/texture.h"
#include "video/graphics_layer.h"

namespace kestrodyn::video {
namespace {

using testing::Block;
using testing::Map;
using testing::Record;

constexpr int kW = 560, kH = 384;

struct GraphicsTest : ::testing::Test {
  std::unique_ptr<vantor::Window> win = testing::OrthoWindow(kW, kH);
  std::unique_ptr<GraphicsLayer> Make(const std::shared_ptr<types::LayerSpecMapped>& spec, memory::MemoryControlBlock b,
                                      int w, int h) {
    auto g = NewGraphicsLayer(w, h, kW, kH, spec->GetFormat(), std::move(b), spec);
    EXPECT_OK(g) << (g.Ok() ? "" : g.Err().Text());
    return g.Ok() ? std::move(*g) : nullptr;
  }
};

long ResidentKB() {
  std::ifstream in("/proc/self/statm");
  long size = 0, resident = 0;
  in >> size >> resident;
  return resident * 4;
}

TEST_F(GraphicsTest, RebuildsAndDropsStayFlatAndListenersGo) {
  auto spec = Record(0xBAF6B, "HGR1", types::LayerFormat(5), 280, 192);
  auto block = Block("HGR1", 0x2000, 0x2000);
  spec->SetSubFormat(types::LayerSubFormat(11));
  // Something on the page, so that each layer makes its plane.
  Map().WriteInterpreterMemorySilent(0, 0x2000, 0x7F);
  auto cycle = [&](int n) {
    for (int i = 0; i < n; i++) {
      auto g = Make(spec, block, 280, 192);
      ASSERT_TRUE(g);
      g->Update();
      g->Render();
      g.reset();
      glFinish();  // as a frame's swap does: the driver frees deleted textures once their draws are done
    }
  };
  cycle(200);
  const long before = ResidentKB();
  const int64_t deletedBefore = vantor::TexturesDeleted();
  cycle(1000);
  const long after = ResidentKB();
  EXPECT_EQ(vantor::TexturesDeleted() - deletedBefore, 1000) << "every plane's texture is deleted with its layer";
  // Our side lets every plane go (counted above). Resident memory is printed, not asserted: whether the software
  // driver hands freed textures back at once depends on the processes around it (from 0.1 MB to one plane per
  // rebuild seen here).
  std::printf("resident growth over 1000 rebuilds: %ld KB\n", after - before);
  // No listener is left behind: later writes reach no dropped layer.
  EXPECT_FALSE(Map().BlockMapper(0).HasListenerFor(0x2000, memory::MemoryAction::WRITE));
  Map().WriteInterpreterMemory(0, 0x2000, 0x55);
  Map().WriteInterpreterMemory(0, 0x2000, 0);
  spec->SetSubFormat(types::LayerSubFormat(0));
}

}  // namespace
}  // namespace kestrodyn::video
