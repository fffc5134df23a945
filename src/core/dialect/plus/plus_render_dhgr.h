// @render.dhgr{mode}: the render mode of the slot's DHR1 and DHR2 layers, as @render.hgr sets it for the hi-res
// ones. Acts in both forms; gives 0.
#pragma once

#include "core/dialect/plus/render_mode.h"
#include "core/memory/memory_map.h"

namespace kestrodyn::plus {

class PlusRenderDHGR final : public RenderMode {
 public:
  PlusRenderDHGR()
      : RenderMode(&memory::MemoryMap::IntSetDHGRRender, settings::LastRenderModeDHGR, {"DHR1", "DHR2"}) {}
};

}  // namespace kestrodyn::plus
