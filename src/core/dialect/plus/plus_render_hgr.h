// @render.hgr{mode}: how the slot's HGR1, HGR2, XGR1 and XGR2 layers are drawn from the next frame: 0 colour dots,
// 1 colour voxels, 2 colour raster, 3 to 5 the same in monochrome (the value remainder 6; a negative remainder is
// stored and changes no layer). Acts in both forms; gives 0.
#pragma once

#include "core/dialect/plus/render_mode.h"
#include "core/memory/memory_map.h"

namespace kestrodyn::plus {

class PlusRenderHGR final : public RenderMode {
 public:
  PlusRenderHGR()
      : RenderMode(&memory::MemoryMap::IntSetHGRRender, settings::LastRenderModeHGR,
                   {"HGR1", "HGR2", "XGR1", "XGR2"}) {}
};

}  // namespace kestrodyn::plus
