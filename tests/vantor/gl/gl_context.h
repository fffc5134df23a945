// A shown window with a current GL 2.0 context for tests that draw.
#pragma once

#include <GL/gl.h>
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <memory>

#include "base/sanitizers.h"
#include "vantor/window.h"

namespace kestrodyn::vantor {

// The software GL driver is unloaded when a window goes, and the blocks it keeps for the process then count as
// leaks of no known module at the leak check on exit. Under AddressSanitizer the driver stays loaded, so what it
// keeps stays reachable and any leak reported is ours.
inline void PinGLDriver() {
#ifdef KESTRODYN_ASAN
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        const char* name = info->dlpi_name;
        const size_t n = name != nullptr ? std::strlen(name) : 0;
        if (n > 7 && std::strcmp(name + n - 7, "_dri.so") == 0)
          (void)dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
#endif
}

inline std::unique_ptr<Window> GLWindow(int w = 64, int h = 64) {
  auto p = std::make_shared<WindowProperties>(NewWindowProperties());
  p->Width = w;
  p->Height = h;
  p->VersionMajor = 2;
  p->VersionMinor = 0;
  auto window = NewWindow(p);
  PinGLDriver();
  return window;
}

}  // namespace kestrodyn::vantor
