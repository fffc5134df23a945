// Stand-ins for the frame's neighbours in the window tests: no producer behind the layers, and frame services
// that have a producer and do nothing else.
#pragma once

#include <string>

#include "frontend/frame_callbacks.h"
#include "frontend/layer_tables.h"

namespace kestrodyn::frontend::testing {

struct NoProducer : LayerProducerView {
  types::LayerPosMod MasterLayerPos(int) override { return {}; }
  bool ForceUpdate(int) override { return false; }
  void ClearForceUpdate(int) override {}
  std::string DeepestDialect(int) override { return ""; }
};

struct QuietServices : FrameServices {
  bool HasProducer() override { return true; }
  bool TakeRebootNeeded() override { return false; }
  void SetSpeakerBlocking(int, bool) override {}
  void CheckMetaMode() override {}
  void ProcessControllers() override {}
  void DrawSplash() override {}
  void DrawLEDs(float, float) override {}
};

}  // namespace kestrodyn::frontend::testing
