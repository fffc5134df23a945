/*
 * Measures what 76 started but unfilled mesh buffers cost, by the growth of resident memory and by
 * the bytes their arrays report as reserved.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <vector>

#include "vantor/mesh.h"
#include "vantor/mesh_buffer_object.h"

namespace kestrodyn::vantor {
namespace {

int64_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  int64_t size = 0, resident = 0;
  // The second number in statm counts resident pages, so the product is in bytes only where a page
  // is 4096 bytes.
  statm >> size >> resident;
  return resident * 4096;
}

TEST(MeshBufferMemory, IdleBuffersCostLittle) {
  // Eight per graphics layer and one per text layer for a shown slot.
  const int64_t before = ResidentBytes();
  std::vector<std::unique_ptr<MeshBufferObject>> buffers;
  for (int i = 0; i < 76; ++i) {
    buffers.push_back(std::make_unique<MeshBufferObject>());
    buffers.back()->Begin(kTriangles);
  }
  const int64_t grown = ResidentBytes() - before;
  // 50 MiB over 76 buffers allows each about 690 kB.
  EXPECT_LT(grown, int64_t{50} << 20);
  size_t reserved = 0;
  for (const auto& b : buffers) reserved += b->Arrays().BytesReserved();
  EXPECT_EQ(reserved, 0u);
}

}  // namespace
}  // namespace kestrodyn::vantor
