// A shown window with a current GL 2.0 context for tests that draw.
#pragma once

#include <GL/gl.h>

#include <memory>

#include "vantor/window.h"

namespace kestrodyn::vantor {

inline std::unique_ptr<Window> GLWindow(int w = 64, int h = 64) {
  auto p = std::make_shared<WindowProperties>(NewWindowProperties());
  p->Width = w;
  p->Height = h;
  p->VersionMajor = 2;
  p->VersionMinor = 0;
  return NewWindow(p);
}

}  // namespace kestrodyn::vantor
