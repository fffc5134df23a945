// Kept apart from the rest of the toolkit: the X headers' macros collide with ordinary names.
#include "vantor/region_copy.h"

#include <GL/glx.h>

#include <cstring>

namespace kestrodyn::vantor {

RegionCopy RegionCopy::ForCurrentContext() {
  RegionCopy r;
  Display* dpy = glXGetCurrentDisplay();
  const GLXDrawable drawable = glXGetCurrentDrawable();
  if (dpy == nullptr || drawable == 0) return r;
  const char* ext = glXQueryExtensionsString(dpy, DefaultScreen(dpy));
  if (ext == nullptr || std::strstr(ext, "GLX_MESA_copy_sub_buffer") == nullptr) return r;
  auto fn = glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXCopySubBufferMESA"));
  if (fn == nullptr) return r;
  r.fn_ = reinterpret_cast<void (*)(void*, unsigned long, int, int, int, int)>(fn);
  r.display_ = dpy;
  r.drawable_ = drawable;
  return r;
}

void RegionCopy::Copy(int x, int y, int w, int h) const {
  if (fn_ != nullptr && w > 0 && h > 0) fn_(display_, drawable_, x, y, w, h);
}

}  // namespace kestrodyn::vantor
