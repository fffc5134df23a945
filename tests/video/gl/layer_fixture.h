// A slot with layer records and screen blocks for the layer tests, and a window whose projection maps one
// world unit onto one window pixel.
#pragma once

#include <GL/gl.h>
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/clock.h"
#include "core/memory/memory_map.h"
#include "core/types/layer_record_mapped.h"
#include "mos6502/test_machine.h"
#include "gl_context.h"
#include "support/step_clock.h"
#include "vantor/window.h"

namespace kestrodyn::video::testing {

using ::kestrodyn::testing::StepClock;

// Slot 0's 64 K is one RAM block over slot words 0-0xFFFF, so its processor writes the hi-res pages.
inline mos6502::TestMachine& Machine() {
  static mos6502::TestMachine m(0);
  return m;
}
inline memory::MemoryMap& Map() { return *Machine().mm; }

inline std::unique_ptr<vantor::Window> OrthoWindow(int w, int h) {
  auto p = std::make_shared<vantor::WindowProperties>(vantor::NewWindowProperties());
  p->Width = w;
  p->Height = h;
  p->VersionMajor = 2;
  p->VersionMinor = 0;
  auto win = vantor::NewWindow(p);
  vantor::PinGLDriver();
  glViewport(0, 0, w, h);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, w, 0, h, -100, 100);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_TEXTURE_2D);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  return win;
}

// RGB rows top first.
inline std::vector<uint8_t> ReadWindow(int w, int h) {
  glFinish();
  std::vector<uint8_t> up(static_cast<size_t>(w) * h * 3), out(up.size());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, up.data());
  for (int y = 0; y < h; y++)
    std::copy_n(&up[static_cast<size_t>(h - 1 - y) * w * 3], w * 3, &out[static_cast<size_t>(y) * w * 3]);
  return out;
}

// A layer record of slot 0 at offset base with a 16-colour palette (colour i grey-blue ramps, 15 white).
inline std::shared_ptr<types::LayerSpecMapped> Record(int base, const std::string& id, types::LayerFormat f, int w,
                                                      int h, int paletteSize = 16) {
  auto spec = std::make_shared<types::LayerSpecMapped>(&Map(), 0, base);
  for (int i = 0; i < types::LayerSpecMapped::kWords; i++) Map().WriteInterpreterMemorySilent(0, base + i, 0);
  spec->SetID(id);
  spec->SetFormat(f);
  spec->SetWidth(static_cast<uint16_t>(w));
  spec->SetHeight(static_cast<uint16_t>(h));
  spec->SetPos(0, 0, 0);
  spec->SetBounds(0, 0, static_cast<uint16_t>(w - 1), static_cast<uint16_t>(h - 1));
  (void)spec->SetPaletteSize(static_cast<uint64_t>(paletteSize));
  for (int i = 0; i < paletteSize; i++) {
    const uint8_t v = static_cast<uint8_t>(i * 17);
    spec->SetPaletteColor(i, {.Red = v, .Green = v, .Blue = static_cast<uint8_t>(255 - v), .Alpha = 255});
  }
  if (paletteSize > 15) spec->SetPaletteColor(15, {.Red = 255, .Green = 255, .Blue = 255, .Alpha = 255});
  return spec;
}

// A block of n words of slot 0 at offset off, zeroed, published under name.
inline memory::MemoryControlBlock Block(const std::string& name, int off, int n) {
  for (int i = 0; i < n; i++) Map().WriteInterpreterMemorySilent(0, off + i, 0);
  Map().CreateMemoryHint(0, name, {{off, n}});
  return Map().GetHintedMemorySlice(0, name);
}

}  // namespace kestrodyn::video::testing
