// The layer base: transparency and the record's position.
#include "video/base_layer.h"

#include <algorithm>

#include "core/memory/memory_map.h"

namespace kestrodyn::video {

// Finds which of ten 0x100000-sized slots a block lies in, 0x300400 giving slot 3 and an empty
// block slot 0, builds camera views by the inverse sum, and moves a layer through its record.
int SlotOf(const memory::MemoryControlBlock& b) {
  if (b.GStart.empty()) return 0;
  return static_cast<int>((b.GStart[0] / 0x100000) % 10);
}

memory::MemoryControlBlock CameraBlock(memory::MemoryMap* mm, int slot, int offset) {
  memory::MemoryControlBlock mcb(mm, false);
  const int64_t g = int64_t{slot} * 0x100000 + offset;
  mcb.Add(mm->BlockRead(g, types::PerspCameraData::kWords), g);
  return mcb;
}

bool BaseLayer::IsTransparent(int c) const {
  return std::find(TransparentIndex.begin(), TransparentIndex.end(), c) != TransparentIndex.end();
}

void BaseLayer::GetPosition(float& x, float& y, float& z) const {
  x = y = z = 0;
  if (!Spec) return;
  const types::LayerPos p = Spec->GetPos();
  x = p.X, y = p.Y, z = p.Z;
}

void BaseLayer::SetPosition(float x, float y, float z) {
  // The cast to int drops the fraction toward zero, so -2.7 is stored as -2, before the value is
  // narrowed to the record's 16 bits.
  if (Spec) Spec->SetPos(static_cast<int16_t>(static_cast<int>(x)), static_cast<int16_t>(static_cast<int>(y)),
                         static_cast<int16_t>(static_cast<int>(z)));
  PosChanged = true;
}

}  // namespace kestrodyn::video
