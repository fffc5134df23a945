// What the frame draws besides the slots: the boot screen's splash and the two drive lights of the
// selected slot.
//
//   BootScreen b;  if (Error e = b.LoadSplash()) panic(e);   // after the window exists (GL thread)
//   b.InitLED(*ram, tables);    // after the layer tables exist
//   frame: b.DrawSplash(tables, fbW, fbH);  or  b.DrawLEDs(x, y);
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/error.h"
#include "vantor/mesh.h"

namespace kestrodyn::memory {
class MemoryMap;
}
namespace kestrodyn::vantor {
class Texture;
}
namespace kestrodyn::video {
class LED;
}

namespace kestrodyn::frontend {

class LayerTables;

class BootScreen {
 public:
  BootScreen();
  ~BootScreen();

  // "burn it to the ground" when the built-in image is missing, "failed to parse image from bytes :(" when
  // it does not decode.
  Error LoadSplash();
  // Through slot 0's text camera over the playfield; nothing before the splash or the camera exists.
  void DrawSplash(LayerTables& tables, int fbWidth, int fbHeight);

  // Two lights: LED 1's cell at x 0 and LED 0's at x 32, of the slot selected when they are drawn.
  void InitLED(memory::MemoryMap& ram, LayerTables& tables);
  void DrawLEDs(float x, float y);
  size_t LEDCount() const { return leds_.size(); }
  // The lights' on/off states as they would be drawn now, one bit each.
  uint64_t LEDStates() const;

 private:
  std::shared_ptr<vantor::Texture> splash_;
  std::unique_ptr<vantor::Mesh> splashMesh_;
  std::vector<std::unique_ptr<video::LED>> leds_;
};

}  // namespace kestrodyn::frontend
