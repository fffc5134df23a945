// Shows a rectangle of the back buffer in the window without a buffer swap, where the window system can
// (GLX_MESA_copy_sub_buffer): the rest of the window keeps what it shows.
#pragma once

namespace kestrodyn::vantor {

class RegionCopy {
 public:
  // For the current context's window; not Available where the window system has no such copy.
  static RegionCopy ForCurrentContext();
  bool Available() const { return fn_ != nullptr; }
  // x, y from the bottom left, in framebuffer pixels.
  void Copy(int x, int y, int w, int h) const;

 private:
  void (*fn_)(void* display, unsigned long drawable, int x, int y, int w, int h) = nullptr;
  void* display_ = nullptr;
  unsigned long drawable_ = 0;
};

}  // namespace kestrodyn::vantor
